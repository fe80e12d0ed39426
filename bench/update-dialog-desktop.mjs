// Signed-update dialog in the real window while a real update streams its
// progress: a copy of the test build, signed in to the stand-in service,
// checks a loopback feed from the account menu, "Update now" downloads a
// 100 MB signed package, and the page's frame gaps are sampled until the
// install begins (the copy then restarts into the package and is ended).
//
// usage: xvfb-run -a node bench/update-dialog-desktop.mjs
//   uses build/test/vorq, or VORQ_TEST_BINARY; needs port 8787 free
import { rmSync } from 'node:fs';
import { createServer } from 'vite';
import { prepareSignedUpdate } from './support/signedUpdate.mjs';
import { startVorqService } from '../tests/vorq-service/server.mjs';

const PACKAGE_BYTES = 100 * 1024 * 1024;

const vite = await createServer({ configFile: false, server: { middlewareMode: true, hmr: false }, appType: 'custom', logLevel: 'error' });
const { DesktopApp } = await vite.ssrLoadModule('/tests/e2e/desktop/harness.ts');

const { dir, installed, feed, launchEnv } = await prepareSignedUpdate('vorq-bench-update-dialog-', PACKAGE_BYTES);
const service = await startVorqService({ port: 8787, log: () => {} });
const { token } = service.createSession('09120007777');

const app = await DesktopApp.launch({
  binary: installed,
  env: launchEnv,
});
const pid = app.appPid();
const click = (label) =>
  app.execute((name) => {
    const button = [...document.querySelectorAll('button')].find(
      (candidate) => !candidate.disabled && (candidate.textContent.trim() === name || candidate.getAttribute('aria-label') === name),
    );
    if (!button) throw new Error(`no button ${name}`);
    button.click();
  }, label);
const until = async (predicate) => {
  for (;;) {
    try {
      if (await app.execute(predicate)) return;
    } catch {
      // the page is loading
    }
    await new Promise((done) => setTimeout(done, 100));
  }
};

let snapshot = null;
try {
  await app.execute((stored) => localStorage.setItem('memberSession', stored), JSON.stringify({ member_token: token }));
  await app.execute(() => location.reload());
  await until(() => !!document.querySelector('.vq-workspace-toolbar'));
  await click('Account');
  await until(() => document.body.innerText.includes('Check for updates (v1.0.3)'));
  await click('Check for updates (v1.0.3)');
  await until(() => document.body.innerText.includes('Update now'));
  // Every frame from the press on, kept in the page and read while it runs.
  await app.execute(() => {
    const watch = { gaps: [], progressTexts: 0 };
    window.__watch = watch;
    let last = performance.now();
    const tick = (now) => {
      watch.gaps.push(now - last);
      last = now;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame((now) => {
      last = now;
      requestAnimationFrame(tick);
    });
  });
  await click('Update now');
  for (;;) {
    try {
      const seen = await app.execute(() => ({
        gaps: window.__watch.gaps,
        installing: document.body.innerText.includes('Installing update…'),
        value: document.querySelector('.vq-updater__progress-value')?.textContent ?? null,
      }));
      snapshot = seen;
      if (seen.installing) break;
    } catch {
      break; // the copy restarted into the package
    }
    await new Promise((done) => setTimeout(done, 200));
  }
} finally {
  await app.quit();
  try {
    if (pid) process.kill(pid, 'SIGTERM');
  } catch {
    // already ended
  }
  await feed.close();
  await service.close();
  await vite.close();
  rmSync(dir, { recursive: true, force: true });
}

const gaps = [...(snapshot?.gaps ?? [])].sort((a, b) => a - b);
const p = (q) => gaps[Math.min(gaps.length - 1, Math.floor(gaps.length * q))]?.toFixed(1);
console.log(`signed-update dialog in the real window during a ${PACKAGE_BYTES / 1024 / 1024} MB update from a loopback feed`);
console.log(
  `frames sampled: ${gaps.length}, median ${p(0.5)} ms, p99 ${p(0.99)} ms, longest ${gaps.at(-1)?.toFixed(1)} ms, ` +
    `${gaps.filter((gap) => gap > 17.5).length} missed frames (target none); last value shown ${snapshot?.value}`,
);
