// Collection import of a large file in Chromium: the production page against
// the stand-in service, a collection of about 50 MB (1,050 requests with
// 50 KB bodies) chosen through the dialog's file input and imported. Prints
// the page's longest main-thread block (from a performance trace, leaving out
// the tasks the test driver causes) and frame gap from choosing the file to
// the imported project in the tree, the longest tasks with the work inside
// each, the time to "File ready to import" and to the project in the tree,
// and whether a busy line was on screen.
//
// usage: [VORQ_TRACE_FILE=trace.json] node bench/import.mjs [requests] [body kilobytes]
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { openWorkspaceInChromium } from './support/workspaceInChromium.mjs';
import { describeLongTasks, pageTasks, startMainThreadTrace } from './support/mainThreadTrace.mjs';
import { startVorqService } from '../tests/vorq-service/server.mjs';

const requests = Number(process.argv[2] ?? 1050);
const bodyKb = Number(process.argv[3] ?? 50);
const perFolder = 21;

function collection() {
  const folders = [];
  for (let f = 0; f * perFolder < requests; f += 1) {
    const item = [];
    for (let r = 0; r < perFolder && f * perFolder + r < requests; r += 1) {
      const request = {
        method: 'POST',
        url: `https://api.test/f${f}/r${r}`,
        header: [{ key: 'Accept', value: 'application/json' }],
        body: { mode: 'raw', raw: JSON.stringify({ id: r, text: 'x'.repeat(bodyKb * 1024 - 30) }) },
      };
      if (r % 5 === 0) request.auth = { type: 'basic', basic: [{ key: 'username', value: 'u' }] };
      item.push({ name: `Request ${f}.${r}`, request });
    }
    folders.push({ name: `Folder ${f}`, item, ...(f % 7 === 0 ? { auth: { type: 'noauth' } } : {}) });
  }
  return JSON.stringify({ info: { name: 'Big Import' }, auth: { type: 'bearer', bearer: [{ key: 'token', value: 'secret', type: 'string' }] }, item: folders });
}

const dir = mkdtempSync(join(tmpdir(), 'vorq-import-bench-'));
const file = join(dir, 'big-collection.json');
writeFileSync(file, collection());
const megabytes = statSync(file).size / 1048576;

const service = await startVorqService({ port: 0, log: () => {} });
const { token, member } = service.createSession('09120009998');
const workspaceId = service.store.workspaceList(member.id).workspaces[0].id;
const { context, page, close } = await openWorkspaceInChromium({ service, token, workspaceId, folderPrefix: 'vorq-bench-import-', timeout: 300_000 });
await page.locator('.vq-workspace-toolbar').getByRole('button', { name: 'Import', exact: true }).click();
await page.getByTestId('import-file-input').waitFor({ state: 'attached' });

// Frame gaps, long tasks and the busy line, from choosing the file to the project in the tree.
await page.evaluate(() => {
  const watch = { gaps: [], longTasks: [], busyTexts: [], running: true };
  window.__watch = watch;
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
  new MutationObserver(() => {
    const text = document.querySelector('[role="dialog"] [role="status"]')?.textContent;
    if (text && watch.busyTexts.at(-1) !== text) watch.busyTexts.push(text);
  }).observe(document.body, { subtree: true, childList: true, characterData: true });
});
const trace = await startMainThreadTrace(context, page);
const started = performance.now();
await page.getByTestId('import-file-input').setInputFiles(file);
await page.getByText('File ready to import').waitFor();
// Ready to import once nothing is being read or checked any more.
await page.waitForFunction(() => !document.querySelector('[role="dialog"] [role="status"]'), null, { polling: 100 });
const readyMs = performance.now() - started;
const clicked = performance.now();
await page.locator('.mantine-Modal-body').getByRole('button', { name: 'Import', exact: true }).click();
await page.locator('.vq-tree-row', { hasText: 'Big Import' }).waitFor();
const importedMs = performance.now() - clicked;
const watch = await page.evaluate(() => {
  window.__watch.running = false;
  return window.__watch;
});
const traced = pageTasks(await trace.stop());
const imported = [...service.store.requests.values()].length;

await close();
await service.close();
rmSync(dir, { recursive: true, force: true });

const longestGap = Math.max(0, ...watch.gaps);
const longestTask = Math.max(0, ...traced.map((task) => task.ms));
const longestObserved = Math.max(0, ...watch.longTasks);
console.log(`collection of ${requests} requests with ${bodyKb} KB bodies (${megabytes.toFixed(1)} MB), ${imported} requests stored; load average ${loadavg().map((n) => n.toFixed(2)).join(' ')}`);
console.log(`  longest main-thread block     ${longestTask.toFixed(0)} ms, longest frame gap ${longestGap.toFixed(0)} ms   (target: no block over 200 ms)`);
console.log(`  longest long task observed    ${longestObserved.toFixed(0)} ms   (the page's own observer, which also counts the test driver's queries)`);
console.log('  longest tasks in the trace, with the heaviest work inside (ms):');
for (const line of describeLongTasks(traced, 6)) console.log(`    ${line}`);
console.log(`  frames over 200 ms            ${watch.gaps.filter((gap) => gap > 200).length} of ${watch.gaps.length}`);
console.log(`  file chosen to ready          ${(readyMs / 1000).toFixed(2)} s`);
console.log(`  Import pressed to the tree    ${(importedMs / 1000).toFixed(2)} s`);
console.log(`  busy lines seen               ${watch.busyTexts.length ? watch.busyTexts.map((text) => `"${text}"`).join(', ') : 'none'}   (target: one while reading, parsing and sending)`);
