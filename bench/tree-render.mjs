// Collection tree over a workspace of 5,000 requests in 200 folders, all
// expanded, in Chromium: the time from a realtime-style cache patch (and
// from one search key) to the painted frame, and the patch's own share.
// Production build of bench/tree-page; prints medians.
//
// usage: node bench/tree-render.mjs [patches] [projects folders requests]
import { createReadStream, existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import react from '@vitejs/plugin-react';
import { chromium } from 'playwright-core';
import { build } from 'vite';

const root = resolve(import.meta.dirname, 'tree-page');
const patches = Number(process.argv[2] ?? 40);
const [projects = 10, folders = 20, requests = 25] = process.argv.slice(3).map(Number);

const outDir = mkdtempSync(join(tmpdir(), 'vorq-bench-tree-'));
await build({
  configFile: false,
  root,
  base: './',
  plugins: [react()],
  logLevel: 'warn',
  build: { outDir, emptyOutDir: true },
});

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2' };
const server = createServer((request, response) => {
  const path = new URL(request.url ?? '/', 'http://127.0.0.1').pathname;
  const file = join(outDir, path === '/' ? 'index.html' : path);
  if (!file.startsWith(outDir) || !existsSync(file)) return response.writeHead(404).end();
  response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
  createReadStream(file).pipe(response);
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const url = `http://127.0.0.1:${server.address().port}/?projects=${projects}&folders=${folders}&requests=${requests}`;

const profile = mkdtempSync(join(tmpdir(), 'vorq-bench-chromium-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update'],
  viewport: { width: 1280, height: 800 },
});
await context.route('**/*', (route) => (route.request().url().startsWith('http://127.0.0.1') ? route.continue() : route.abort()));
const page = context.pages()[0] ?? (await context.newPage());
await page.goto(url);
await page.waitForFunction(() => typeof window.mountMs === 'number', null, { timeout: 120_000 });

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const p95 = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length * 0.95)];
const fmt = (ms) => `${ms.toFixed(1)} ms`;

const rows = await page.evaluate(() => window.bench.rows());
const mountMs = await page.evaluate(() => window.mountMs);
console.log(`workspace: ${projects * folders * requests} requests in ${projects * folders} folders, all expanded: ${rows} rows; first paint after ${fmt(mountMs)}`);

for (const kind of ['renameRequest', 'createRequest']) {
  const frames = [];
  const patchesOnly = [];
  for (let n = 0; n < patches; n += 1) {
    const { frameMs, patchMs } = await page.evaluate(([name, i]) => window.bench[name](i), [kind, n]);
    frames.push(frameMs);
    patchesOnly.push(patchMs);
  }
  console.log(
    `${kind === 'renameRequest' ? 'request.updated (rename)' : 'request.created         '}: patch to painted frame median ${fmt(median(frames))}, p95 ${fmt(p95(frames))}; cache patch alone median ${fmt(median(patchesOnly))}`,
  );
}

const query = 'request 12 users';
const keys = [];
for (let length = 1; length <= query.length; length += 1) {
  const { frameMs } = await page.evaluate((text) => window.bench.typeSearch(text), query.slice(0, length));
  keys.push(frameMs);
}
const clearing = [];
for (let length = query.length - 1; length >= 0; length -= 1) {
  const { frameMs } = await page.evaluate((text) => window.bench.typeSearch(text), query.slice(0, length));
  clearing.push(frameMs);
}
console.log(`per key, ms: typing ${keys.map((ms) => ms.toFixed(0)).join(' ')}; erasing ${clearing.map((ms) => ms.toFixed(0)).join(' ')}`);
console.log(`search "${query}" typed key by key: median ${fmt(median(keys))}, worst ${fmt(Math.max(...keys))} (first key ${fmt(keys[0])})`);
console.log(`search erased key by key:   median ${fmt(median(clearing))}, worst ${fmt(Math.max(...clearing))} (last key, back to the full tree, ${fmt(clearing.at(-1))})`);

await context.close();
rmSync(profile, { recursive: true, force: true });
rmSync(outDir, { recursive: true, force: true });
server.close();
