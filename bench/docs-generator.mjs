// The documentation generator with 1,000 documented endpoints: the time to
// write the page, the page's first render in Chromium (opened from disk),
// and filtering the endpoints per keystroke, each with the layout it causes.
//
// usage: node bench/docs-generator.mjs [endpoints] [runs]   (2000 for the goal of first paint within a second)
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { createServer } from 'vite';

const endpoints = Number(process.argv[2] ?? 1000);
const runs = Number(process.argv[3] ?? 5);

const vite = await createServer({ configFile: false, server: { middlewareMode: true, hmr: false }, appType: 'custom', logLevel: 'error' });
const { buildDocsHtml } = await vite.ssrLoadModule('/ui/workspaces/docs/buildDocsHtml.ts');
const { docsDefaultConfig } = await vite.ssrLoadModule('/ui/workspaces/docs/docsConfig.ts');
const { normalizeProject } = await vite.ssrLoadModule('/ui/workspaces/service/records.ts');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** 50 folders of 20 requests, each with parameters, a header, a JSON body and a stored response. */
function project(count) {
  const perFolder = 20;
  const folders = [];
  for (let f = 0; f * perFolder < count; f += 1) {
    const requests = [];
    for (let r = 0; r < perFolder && f * perFolder + r < count; r += 1) {
      const n = f * perFolder + r;
      requests.push({
        id: n + 1,
        name: `Operation ${n}`,
        method: ['GET', 'POST', 'PUT', 'PATCH', 'DELETE'][n % 5],
        url: `{{base}}/v1/resource-${f}/items/${n}`,
        params: JSON.stringify([{ key: 'page', value: '1', description: 'Page number' }, { key: 'size', value: '20' }]),
        headers: JSON.stringify([{ key: 'X-Tenant', value: 'acme' }]),
        body: JSON.stringify({ id: n, name: `Item ${n}`, tags: ['a', 'b'], nested: { ok: true } }),
        examples: [{ id: n + 1, response: JSON.stringify({ id: n, name: `Item ${n}`, created: '2026-01-01T00:00:00Z' }) }],
      });
    }
    folders.push({ id: f + 1, name: `Group ${f}`, requests });
  }
  return normalizeProject({ id: 1, name: 'Bench', environments: [{ id: 1, name: 'base', value: 'http://127.0.0.1:9' }], folders });
}

const source = project(endpoints);
const config = { ...docsDefaultConfig, projectName: 'Bench API' };
const generate = [];
let html = '';
for (let run = 0; run < runs; run += 1) {
  const started = performance.now();
  html = buildDocsHtml(source, config);
  generate.push(performance.now() - started);
}
await vite.close();

const dir = mkdtempSync(join(tmpdir(), 'vorq-docs-bench-'));
const file = join(dir, 'bench-docs.html');
writeFileSync(file, html);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu', '--no-first-run'] });
const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
// Nothing leaves the machine; the page asks for nothing but itself.
await page.route('**/*', (route) => (route.request().url().startsWith('file:') ? route.continue() : route.abort()));

const load = [];
const firstPaint = [];
const render = [];
for (let run = 0; run < runs; run += 1) {
  await page.goto(pathToFileURL(file).href);
  load.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd));
  firstPaint.push(
    await page.evaluate(
      () =>
        new Promise((found) => {
          // The first frame that holds the rendered data: the one after the data's render ended, once painted.
          const rendered = () => document.getElementById('project-title').textContent !== 'Loading Hub...';
          const wait = () => (rendered() ? requestAnimationFrame(() => setTimeout(() => found(performance.now()), 0)) : requestAnimationFrame(wait));
          wait();
        }),
    ),
  );
  render.push(
    await page.evaluate(() => {
      showView('reference');
      const started = performance.now();
      renderVorqDocs(vorqMockData);
      void document.body.offsetHeight;
      return performance.now() - started;
    }),
  );
}

// The cards after the first screenful are drawn in slices; typing starts once they all are.
await page.waitForFunction((count) => document.querySelectorAll('.sw-item').length === count, endpoints);
const typed = 'operation 99';
const keystrokes = await page.evaluate((text) => {
  // Filtering while the reference list is on screen, so each keystroke's layout counts.
  showView('reference');
  void document.body.offsetHeight;
  const search = document.getElementById('api-search');
  const times = [];
  for (let i = 1; i <= text.length; i += 1) {
    const started = performance.now();
    search.value = text.slice(0, i);
    search.dispatchEvent(new Event('input'));
    void document.body.offsetHeight;
    times.push(performance.now() - started);
  }
  return times;
}, typed);
await browser.close();
rmSync(dir, { recursive: true, force: true });

console.log(`documentation of ${endpoints} endpoints (${(html.length / 1048576).toFixed(2)} MB page), median of ${runs} (ms):`);
console.log(`  buildDocsHtml                 ${median(generate).toFixed(1)}   (target ≤ 500)`);
console.log(`  page loaded and rendered      ${median(load).toFixed(1)}   (navigation to DOMContentLoaded end)`);
console.log(`  opened to first paint         ${median(firstPaint).toFixed(1)}   (navigation to the first frame with the data painted; target ≤ 1000)`);
console.log(`  render, list on screen        ${median(render).toFixed(1)}   (the first screenful; the rest follows in slices)`);
console.log(`  filter per keystroke          median ${median(keystrokes).toFixed(1)}, max ${Math.max(...keystrokes).toFixed(1)}   ("${typed}"; target ≤ 50)`);
