// How much of the workspace page re-renders while the member types in the URL
// bar. Seeds the stand-in service with a large workspace (folders × requests,
// all expanded), builds the page unminified so component names survive,
// opens a request and types into its URL field in Chromium, and counts the
// components React rendered per commit through the developer-tools hook.
//
// usage: node bench/url-typing-renders.mjs [folders] [requestsPerFolder] [characters]
import react from '@vitejs/plugin-react';
import { createReadStream, existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { build } from 'vite';
import { startVorqService } from '../tests/vorq-service/server.mjs';

const root = resolve(import.meta.dirname, '..');
const folders = Number(process.argv[2] ?? 200);
const perFolder = Number(process.argv[3] ?? 25);
const typed = 'https://api.example.test/v1/items?page=2&size=50'.slice(0, Number(process.argv[4] ?? 48));

const service = await startVorqService({ port: 0, log: () => {} });
const { member, token } = service.createSession('09125550000');
const [workspace] = service.store.workspaceList(member.id).workspaces;
const project = service.store.createProject(workspace.id, { name: 'Bench' });
for (let f = 0; f < folders; f++) {
  const folder = service.store.createFolder(project.id, null, `Folder ${f + 1}`);
  for (let r = 0; r < perFolder; r++) service.store.createRequest(folder.id, { name: `Request ${f + 1}.${r + 1}`, url: `http://127.0.0.1/r/${r}` });
}

process.env.VITE_API_BASE_URL = service.apiBaseUrl;
process.env.VITE_REALTIME_HOST = '127.0.0.1';
process.env.VITE_REALTIME_USE_TLS = 'false';
const outDir = mkdtempSync(join(tmpdir(), 'vorq-bench-page-'));
await build({
  configFile: false,
  root: join(root, 'ui'),
  base: './',
  mode: 'development',
  publicDir: join(root, 'ui/public'),
  plugins: [react()],
  logLevel: 'warn',
  build: { outDir, emptyOutDir: true, minify: false, assetsInlineLimit: 0, chunkSizeWarningLimit: 1 << 20 },
});

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2', '.png': 'image/png' };
const pageServer = createServer((request, response) => {
  let file = join(outDir, decodeURIComponent(new URL(request.url ?? '/', 'http://x').pathname));
  if (!file.startsWith(outDir) || !existsSync(file) || statSync(file).isDirectory()) file = join(outDir, 'index.html');
  response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
  createReadStream(file).pipe(response);
});
await new Promise((listening) => pageServer.listen(0, '127.0.0.1', listening));
const pageUrl = `http://127.0.0.1:${pageServer.address().port}/?workspace=${workspace.id}`;

const profile = mkdtempSync(join(tmpdir(), 'vorq-bench-chromium-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  viewport: { width: 1440, height: 900 },
});
await context.route('**/*', (route) => (new URL(route.request().url()).hostname === '127.0.0.1' ? route.continue() : route.abort()));
const page = context.pages()[0] ?? (await context.newPage());

await page.addInitScript(
  ({ session }) => {
    localStorage.setItem('memberSession', session);
    // The developer-tools hook sees every commit: count the components that rendered in it.
    const counts = new Map();
    const name = (fiber) => {
      const type = fiber.type;
      if (!type || typeof type === 'string') return null;
      const inner = type.type ?? type.render ?? type;
      return inner.displayName ?? inner.name ?? null;
    };
    const PERFORMED_WORK = 1;
    const walk = (next, prev) => {
      const label = name(next);
      if (label && (prev === null || (next !== prev && (next.flags & PERFORMED_WORK) !== 0))) counts.set(label, (counts.get(label) ?? 0) + 1);
      if (prev !== null && next.child === prev.child) return;
      for (let child = next.child; child; child = child.sibling) walk(child, child.alternate);
    };
    window.__vqRenderCounts = counts;
    window.__REACT_DEVTOOLS_GLOBAL_HOOK__ = {
      supportsFiber: true,
      renderers: new Map(),
      inject: () => 1,
      checkDCE: () => {},
      onScheduleFiberRoot: () => {},
      onCommitFiberUnmount: () => {},
      onPostCommitFiberRoot: () => {},
      onCommitFiberRoot: (_id, root) => walk(root.current, root.current.alternate),
    };
  },
  { session: JSON.stringify({ member_token: token }) },
);

await page.goto(pageUrl);
await page.locator('.vq-tree-row', { hasText: 'Bench' }).first().waitFor({ timeout: 60_000 });
// A search shows every matching row with its folders open (the tree draws the rows in view).
await page.getByPlaceholder(/Search collection/).fill('Request');
await page.locator('.vq-tree-row', { hasText: "Request 1.2" }).first().waitFor({ timeout: 60_000 });
const rows = await page.locator('.vq-tree-row').count();
await page.locator('.vq-tree-row', { hasText: 'Request 1.1' }).first().click();
const url = page.getByLabel('URL');
await url.waitFor();
await url.fill('');
await page.evaluate(() => window.__vqRenderCounts.clear());

const started = performance.now();
await url.pressSequentially(typed);
await page.waitForFunction((text) => document.querySelector('input[aria-label="URL"]')?.value === text, typed);
const elapsed = performance.now() - started;
const counts = Object.fromEntries(await page.evaluate(() => [...window.__vqRenderCounts.entries()]));

const show = (label) => String(counts[label] ?? 0).padStart(6);
console.log(`workspace: ${folders} folders × ${perFolder} requests, ${rows} tree rows on screen`);
console.log(`typed ${typed.length} characters into the URL bar in ${elapsed.toFixed(0)} ms (${(elapsed / typed.length).toFixed(1)} ms per key, Playwright round trips included)`);
console.log('renders during typing:');
for (const label of ['RequestUrlBar', 'RequestEditorTabs', 'CollectionTree', 'WorkspaceSidebar', 'RequestTabBar', 'ResponsePanel']) console.log(`  ${label.padEnd(20)}${show(label)}`);
const treeRows = Object.entries(counts).filter(([label]) => /Tree(Row|Node|Item)/.test(label));
for (const [label, count] of treeRows) console.log(`  ${label.padEnd(20)}${String(count).padStart(6)}`);

await context.close();
rmSync(profile, { recursive: true, force: true });
rmSync(outDir, { recursive: true, force: true });
await new Promise((closed) => pageServer.close(closed));
await service.close();
