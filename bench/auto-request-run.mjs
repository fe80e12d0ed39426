// Auto-request runner: one run over a project of many requests in Chromium,
// against the stand-in service and a loopback echo, each answer saved as an
// example. Prints the run's wall time and the longest frame while it ran.
// Production build of the app's page.
//
// usage: node bench/auto-request-run.mjs [requests]
import { openWorkspaceInChromium } from './support/workspaceInChromium.mjs';
import { startEchoServer } from '../tests/e2e/fixtures/echoServer.mjs';
import { startVorqService } from '../tests/vorq-service/server.mjs';

const count = Number(process.argv[2] ?? 200);

const service = await startVorqService({ port: 0, log: () => {} });
const echo = await startEchoServer();
const { token, member } = service.createSession('09120009999');
const workspaceId = service.store.workspaceList(member.id).workspaces[0].id;
const project = service.store.createProject(workspaceId, { name: 'Bench' });
service.store.createEnvironment(project.id, { name: 'host', value: echo.base });
service.store.createEnvironment(project.id, { name: 'token', value: 'bench-token' });
for (let f = 0; f < Math.ceil(count / 20); f += 1) {
  const folder = service.store.createFolder(project.id, null, `Folder ${f}`);
  for (let r = 0; r < 20 && f * 20 + r < count; r += 1) {
    const post = r % 2 === 1;
    service.store.createRequest(folder.id, {
      name: `Request ${f}.${r}`,
      method: post ? 'POST' : 'GET',
      url: `{{host}}/f${f}/r${r}`,
      order: r,
      auth_type: 'bearer_token',
      auth: '{"token":"{{token}}"}',
      ...(post ? { body_type: 'json', body: JSON.stringify({ folder: f, request: r, note: 'x'.repeat(200) }) } : {}),
    });
  }
}

const { page, close } = await openWorkspaceInChromium({ service, token, workspaceId, folderPrefix: 'vorq-bench-runner-', timeout: 120_000 });
await page.getByRole('button', { name: 'Auto request all endpoints' }).click();
await page.locator('.vq-run-row').nth(count - 1).waitFor({ state: 'attached' });

// Frame gaps and long tasks from the click on "Run all" to the run's end.
await page.evaluate(() => {
  const watch = { gaps: [], longTasks: [], running: true };
  window.__frames = watch;
  let last = performance.now();
  const tick = (now) => {
    watch.gaps.push(now - last);
    last = now;
    if (watch.running) requestAnimationFrame(tick);
  };
  requestAnimationFrame((now) => {
    last = now;
    requestAnimationFrame(tick);
  });
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) watch.longTasks.push(entry.duration);
  }).observe({ type: 'longtask' });
});
const started = performance.now();
await page.getByRole('button', { name: 'Run all' }).click();
// Polled slowly, so the watching itself takes no share of the frames measured.
await page.waitForFunction(() => document.body.innerText.includes('Auto request run finished'), null, { polling: 250, timeout: 600_000 });
const wallMs = performance.now() - started;
const frames = await page.evaluate(() => {
  window.__frames.running = false;
  return window.__frames;
});
const chips = await page.locator('.vq-run-chip').allTextContents();
const saved = [...service.store.examples.values()].filter((example) => / — 200$/.test(example.name)).length;

await close();
await echo.close();
await service.close();

const gaps = [...frames.gaps].sort((a, b) => a - b);
const longest = gaps.at(-1) ?? 0;
const over50 = gaps.filter((gap) => gap > 50).length;
const longestTask = Math.max(0, ...frames.longTasks);
console.log(`${count} requests sent by the runner, ${echo.seen.length} reached the echo, ${chips.filter((chip) => chip === '200').length} rows at 200, ${saved} examples saved`);
console.log(`run wall time ${(wallMs / 1000).toFixed(2)} s (${(wallMs / count).toFixed(1)} ms per request and its example save; target under 10 s)`);
console.log(`frames during the run: ${gaps.length}, median ${gaps[Math.floor(gaps.length / 2)]?.toFixed(1)} ms, longest ${longest.toFixed(1)} ms, ${over50} over 50 ms (target none); longest task ${longestTask.toFixed(0)} ms`);
