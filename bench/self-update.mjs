// Signed self-update of a 100 MB package from a loopback release feed, in the
// real window of a copy of the test build: how long verifying and installing
// take beyond the transfer (from the last progress message to the answer),
// the app process's resident memory growth while it runs, and the most
// progress messages the page received within one second.
//
// usage: xvfb-run -a node bench/self-update.mjs [runs]
//   uses build/test/vorq, or VORQ_TEST_BINARY
import { readFileSync, rmSync } from 'node:fs';
import { createServer } from 'vite';
import { prepareSignedUpdate } from './support/signedUpdate.mjs';

const runs = Number(process.argv[2] ?? 3);
const PACKAGE_BYTES = 100 * 1024 * 1024;

const vite = await createServer({ configFile: false, server: { middlewareMode: true, hmr: false }, appType: 'custom', logLevel: 'error' });
const { DesktopApp } = await vite.ssrLoadModule('/tests/e2e/desktop/harness.ts');

const { dir, installed, feed, launchEnv } = await prepareSignedUpdate('vorq-bench-update-', PACKAGE_BYTES);

const rssKb = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);

const app = await DesktopApp.launch({
  binary: installed,
  env: launchEnv,
});
const pid = app.appPid();
const rows = [];
try {
  for (let run = 0; run < runs; run++) {
    const checked = await app.invoke('plugin:updater|check');
    if (!checked.ok) throw new Error(`check failed: ${checked.err}`);
    const rssBefore = rssKb(pid);
    let rssPeak = rssBefore;
    const sampler = setInterval(() => {
      rssPeak = Math.max(rssPeak, rssKb(pid));
    }, 20);
    const outcome = await app.execute((rid) => {
      const bridge = window.__VORQ_INTERNALS__;
      const stamps = [];
      const id = bridge.nextId();
      bridge.channels.set(id, (message) => stamps.push({ event: message.event, at: performance.now() }));
      const started = performance.now();
      return bridge
        .invoke('plugin:updater|download_and_install', JSON.stringify({ rid, onEvent: { __channel: id } }))
        .then(() => ({ started, stamps, answered: performance.now() }), (error) => ({ error: String(error) }));
    }, checked.ok.rid);
    clearInterval(sampler);
    rssPeak = Math.max(rssPeak, rssKb(pid));
    if (outcome.error) throw new Error(outcome.error);
    const progress = outcome.stamps.filter((stamp) => stamp.event === 'Progress').map((stamp) => stamp.at);
    const first = outcome.stamps[0].at;
    const lastProgress = progress.at(-1);
    let busiestSecond = 0;
    for (let i = 0, j = 0; i < progress.length; i++) {
      while (progress[i] - progress[j] >= 1000) j++;
      busiestSecond = Math.max(busiestSecond, i - j + 1);
    }
    rows.push({
      transferMs: Math.round(lastProgress - first),
      beyondTransferMs: Math.round(outcome.answered - lastProgress),
      rssGrowthMb: +((rssPeak - rssBefore) / 1024).toFixed(1),
      progressMessages: progress.length,
      mostMessagesInASecond: busiestSecond,
    });
  }
} finally {
  await app.quit();
  await feed.close();
  await vite.close();
  rmSync(dir, { recursive: true, force: true });
}

console.log(`signed self-update of a ${PACKAGE_BYTES / 1024 / 1024} MB package from a loopback feed, ${runs} runs`);
console.table(rows);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
console.log(`median verify + install beyond the transfer: ${median(rows.map((row) => row.beyondTransferMs))} ms`);
console.log(`largest RSS growth: ${Math.max(...rows.map((row) => row.rssGrowthMb))} MB`);
console.log(`most progress messages within one second: ${Math.max(...rows.map((row) => row.mostMessagesInASecond))}`);
