// Realtime events on a 5,000-request workspace, in Chromium:
//  - one event: from its arrival to the tree's DOM change and to the next
//    paint showing it (median, p90 of several), beside a reference — a bare
//    text change painted — measured the same way;
//  - a burst of 100 events within 1 s: the longest task meanwhile (the
//    browser's long-task entries, i.e. tasks over 50 ms) and the time until
//    every event is applied and painted.
//
// usage: node bench/realtime/events.mjs [single-event runs]
import react from '@vitejs/plugin-react';
import { createReadStream, existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { chromium } from 'playwright-core';
import { build } from 'vite';

const runs = Number(process.argv[2] ?? 41);
const root = resolve(import.meta.dirname, 'page');
const outDir = mkdtempSync(join(tmpdir(), 'vorq-bench-realtime-'));

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];
const ms = (value) => `${value.toFixed(1)} ms`;

await build({
  configFile: false,
  root,
  base: './',
  plugins: [react()],
  logLevel: 'warn',
  build: { outDir, emptyOutDir: true, assetsInlineLimit: 0, chunkSizeWarningLimit: 8192 },
});

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2' };
const server = createServer((request, response) => {
  const path = decodeURIComponent(new URL(request.url ?? '/', 'http://127.0.0.1').pathname);
  let file = normalize(join(outDir, path));
  if (!file.startsWith(outDir + sep) || !existsSync(file) || statSync(file).isDirectory()) file = join(outDir, 'index.html');
  response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
  createReadStream(file).pipe(response);
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const url = `http://127.0.0.1:${server.address().port}/`;

const profile = mkdtempSync(join(tmpdir(), 'vorq-bench-chromium-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  viewport: { width: 1280, height: 800 },
});
// Nothing leaves the machine.
await context.route('**/*', (route) => (new URL(route.request().url()).hostname === '127.0.0.1' ? route.continue() : route.abort()));

try {
  const page = context.pages()[0] ?? (await context.newPage());
  page.on('crash', () => console.error('page crashed'));
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.goto(url);
  await page.getByText('Request 0.0', { exact: true }).waitFor();

  // Waits for a text to appear in the document, then for the paint after it.
  await page.evaluate(() => {
    window.paintedWith = (text) =>
      new Promise((resolve) => {
        const done = () => {
          window.changedAt = performance.now();
          requestAnimationFrame(() => setTimeout(resolve, 0));
        };
        const observer = new MutationObserver((records) => {
          if (records.some((record) => record.target.textContent?.includes(text))) {
            observer.disconnect();
            done();
          }
        });
        observer.observe(document.body, { subtree: true, childList: true, characterData: true });
      });
    window.longTasks = [];
    new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((entry) => entry.duration))).observe({
      type: 'longtask',
    });
  });

  const reference = [];
  const single = [];
  for (let run = 0; run < runs; run++) {
    reference.push(
      await page.evaluate(async (run) => {
        const box = document.getElementById('reference') ?? document.body.appendChild(Object.assign(document.createElement('div'), { id: 'reference' }));
        const started = performance.now();
        const painted = window.paintedWith(`Reference ${run}`);
        box.textContent = `Reference ${run}`;
        await painted;
        return performance.now() - started;
      }, run),
    );
    single.push(
      await page.evaluate(async (run) => {
        const name = `Renamed ${run}`;
        const started = performance.now();
        const painted = window.paintedWith(name);
        window.realtimeBench.emit('request.updated', { request: { id: 100_005, folder_id: 1000, name } });
        await painted;
        return { changed: window.changedAt - started, painted: performance.now() - started };
      }, run),
    );
    await page.waitForTimeout(50);
  }

  const burst = await page.evaluate(async (createAt) => {
    window.longTasks.length = 0;
    const started = performance.now();
    const last = 'Burst 98'; // the last rename (every tenth event is a new request)
    const painted = window.paintedWith(last);
    await new Promise((resolve) => {
      let sent = 0;
      const timer = setInterval(() => {
        // Renames of rows on screen (the tree draws only those), new requests in the folders below.
        const event =
          sent % 10 === createAt
            ? ['request.created', { request: { id: 900_000 + sent, folder_id: 1001 + (sent % 2), name: `New ${sent}`, order: 999 } }]
            : ['request.updated', { request: { id: 100_000 + (sent % 20), folder_id: 1000, name: `Burst ${sent}` } }];
        window.realtimeBench.emit(...event);
        sent += 1;
        if (sent === 100) {
          clearInterval(timer);
          resolve();
        }
      }, 10);
    });
    const sentIn = performance.now() - started;
    await painted;
    const applied = performance.now() - started;
    await new Promise((resolve) => setTimeout(resolve, 300));
    return { sentIn, applied, longTasks: [...window.longTasks] };
  }, 9);
  console.log(`realtime events on a 5,000-request workspace (Chromium, ${runs} single events)`);
  console.log(`  reference: text change to paint      median ${ms(median(reference))}   p90 ${ms(percentile(reference, 0.9))}`);
  const changed = single.map((entry) => entry.changed);
  const painted = single.map((entry) => entry.painted);
  console.log(`  one event: arrival to DOM change     median ${ms(median(changed))}   p90 ${ms(percentile(changed, 0.9))}`);
  console.log(`  one event: arrival to paint          median ${ms(median(painted))}   p90 ${ms(percentile(painted, 0.9))}`);
  console.log(`  burst: 100 events sent within        ${ms(burst.sentIn)}`);
  console.log(`  burst: all applied and painted after ${ms(burst.applied)}`);
  console.log(
    `  burst: tasks over 50 ms               ${burst.longTasks.length}${burst.longTasks.length ? ` (longest ${ms(Math.max(...burst.longTasks))})` : ''}`,
  );
} finally {
  await context.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
  rmSync(outDir, { recursive: true, force: true });
}
