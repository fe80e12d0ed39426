// Code snippets and typed models for a 1 MB JSON body: the time to build the
// snippet request and write each language (what switching language costs in
// the Code sub-tab), and the model generator's run per target (what the Model
// view's worker spends before the output shows; the page's thread only posts
// the job, so typing a type name is not held up by it). Then the Model view
// opened on a 10 MB answer on the workspace page in Chromium (production
// build): the page's longest main-thread block from the click on Model to the
// model on screen, coming each time from the Headers view, beside the same for
// a small answer.
//
// usage: node bench/generated-code.mjs [megabytes] [runs] [window runs]
import { loadavg } from 'node:os';
import { createServer } from 'vite';
import { describeLongTasks, pageTasks, startMainThreadTrace } from './support/mainThreadTrace.mjs';
import { openWorkspaceInChromium } from './support/workspaceInChromium.mjs';
import { startVorqService } from '../tests/vorq-service/server.mjs';

const megabytes = Number(process.argv[2] ?? 1);
const runs = Number(process.argv[3] ?? 5);
const windowRuns = Number(process.argv[4] ?? 3);

const vite = await createServer({ configFile: false, server: { middlewareMode: true, hmr: false }, appType: 'custom', logLevel: 'error' });
const { buildSnippetRequest } = await vite.ssrLoadModule('/ui/requests/snippets/snippetRequest.ts');
const { generateSnippet, snippetLanguages } = await vite.ssrLoadModule('/ui/requests/snippets/generators.ts');
const { newRequestTab } = await vite.ssrLoadModule('/ui/requests/model/records.ts');
const { generateModels } = await vite.ssrLoadModule('/ui/responses/model/generateModels.ts');
const { modelTargets } = await vite.ssrLoadModule('/ui/responses/model/modelSamples.ts');

function bodyOfSize(bytes) {
  const items = [];
  let size = 2;
  for (let i = 0; size < bytes; i += 1) {
    const item = JSON.stringify({ id: i, name: `Item ${i} "q" \\ $x #{y} €`, price: i * 1.25, tags: ['a', 'b'], nested: { ok: i % 2 === 0, none: null } });
    items.push(item);
    size += item.length + 1;
  }
  return `{"data":[${items.join(',')}]}`;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
async function time(fn) {
  const samples = [];
  for (let run = 0; run < runs; run += 1) {
    const started = performance.now();
    await fn();
    samples.push(performance.now() - started);
  }
  return median(samples).toFixed(1);
}

const body = bodyOfSize(megabytes * 1024 * 1024);
const request = { ...newRequestTab('Bench', 'POST'), url: 'api.test/items', bodyType: 'json', body };
console.log(`snippets for a ${(body.length / 1048576).toFixed(2)} MB JSON body, median of ${runs} (ms; switching language re-runs one generator):`);
console.log(`  buildSnippetRequest ${await time(() => buildSnippetRequest(request, []))}`);
const snippetRequest = buildSnippetRequest(request, []);
for (const language of snippetLanguages) console.log(`  ${language.label.padEnd(11)} ${await time(() => generateSnippet(language.id, snippetRequest))}`);

const sources = [{ name: 'BenchResponse', kind: 'response', text: body }];
console.log(`typed models of the same response (ms per run in the worker, the body read there included, median of ${runs}):`);
for (const target of modelTargets) {
  console.log(`  ${target.label.padEnd(11)} ${await time(() => generateModels({ target: target.id, sources }))}`);
}

const { startTargetServer } = await vite.ssrLoadModule('/tests/e2e/fixtures/targetServer.ts');
await vite.close();

const service = await startVorqService({ port: 0, log: () => {} });
const target = await startTargetServer();
const { token, member } = service.createSession('09120009997');
const workspaceId = service.store.workspaceList(member.id).workspaces[0].id;
const folder = service.store.createFolder(service.store.createProject(workspaceId, { name: 'Bench' }).id, null, 'Models');
// A small answer beside the large one: what opening the view costs by itself (its editor drawn afresh).
const answers = [
  { name: 'Small answer', path: '/arrays', declaration: 'export interface Line {' },
  { name: 'Large answer', path: '/big', declaration: 'export interface Item {' },
];
for (const { name, path } of answers) service.store.createRequest(folder.id, { name, method: 'GET', url: `${target.base}${path}` });
const { context, page, close } = await openWorkspaceInChromium({ service, token, workspaceId, folderPrefix: 'vorq-bench-models-', timeout: 300_000 });
try {
  await page.locator('.vq-tree-row', { hasText: 'Bench' }).click();
  await page.locator('.vq-tree-row', { hasText: 'Models' }).click();
  const response = page.getByRole('region', { name: 'Response' });
  for (const { name, path, declaration } of answers) {
    await page.locator('.vq-tree-row', { hasText: name }).click();
    await page.getByRole('button', { name: 'Send' }).click();
    await response.getByRole('tab', { name: /^Headers/ }).click({ timeout: 120_000 });
    const answerChars = await page.evaluate((url) => fetch(url).then((answer) => answer.text()).then((text) => text.length), `${target.base}${path}`);
    const done = (wanted) => {
      const host = document.querySelector('.vq-models');
      if (!host || host.querySelector('.vq-models__overlay')) return false;
      const editor = window.monaco?.editor.getEditors().find((candidate) => host.contains(candidate.getDomNode()));
      return editor?.getValue().includes(wanted) ?? false;
    };
    const blocks = [];
    for (let run = 0; run < windowRuns; run += 1) {
      await response.getByRole('tab', { name: /^Headers/ }).click();
      await page.waitForTimeout(1_000);
      const trace = await startMainThreadTrace(context, page);
      const started = performance.now();
      await response.getByRole('tab', { name: 'Model' }).click();
      await page.waitForFunction(done, declaration, { polling: 100 });
      const shownMs = performance.now() - started;
      const tasks = pageTasks(await trace.stop());
      const longest = Math.max(0, ...tasks.map((task) => task.ms));
      blocks.push(longest);
      console.log(`  ${name}, run ${run + 1}: model shown in ${shownMs.toFixed(0)} ms, longest block ${longest.toFixed(0)} ms; longest tasks (ms):`);
      for (const line of describeLongTasks(tasks, 3)) console.log(`    ${line}`);
    }
    const sorted = [...blocks].sort((a, b) => a - b);
    const size = answerChars >= 1048576 ? `${(answerChars / 1048576).toFixed(1)} MB` : `${answerChars} byte`;
    console.log(
      `Model opened on a ${size} answer, Chromium, ${windowRuns} runs: longest main-thread block median ${sorted[Math.floor(sorted.length / 2)].toFixed(0)} ms (${sorted[0].toFixed(0)}–${sorted.at(-1).toFixed(0)}); load average ${loadavg().map((n) => n.toFixed(1)).join(' ')}`,
    );
  }
} finally {
  await close();
  await target.close();
  await service.close();
}
