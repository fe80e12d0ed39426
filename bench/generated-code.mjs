// Code snippets and typed models for a 1 MB JSON body: the time to build the
// snippet request and write each language (what switching language costs in
// the Code sub-tab), and the model generator's run per target (what the Model
// view's worker spends before the output shows; the page's thread only posts
// the job, so typing a type name is not held up by it).
//
// usage: node bench/generated-code.mjs [megabytes] [runs]
import { createServer } from 'vite';

const megabytes = Number(process.argv[2] ?? 1);
const runs = Number(process.argv[3] ?? 5);

const vite = await createServer({ configFile: false, server: { middlewareMode: true, hmr: false }, appType: 'custom', logLevel: 'error' });
const { buildSnippetRequest } = await vite.ssrLoadModule('/ui/requests/snippets/snippetRequest.ts');
const { generateSnippet, snippetLanguages } = await vite.ssrLoadModule('/ui/requests/snippets/generators.ts');
const { newRequestTab } = await vite.ssrLoadModule('/ui/requests/model/records.ts');
const { generateModels } = await vite.ssrLoadModule('/ui/responses/model/generateModels.ts');
const { modelTargets, responseSample } = await vite.ssrLoadModule('/ui/responses/model/modelSamples.ts');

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

const sample = responseSample({ body });
console.log(`typed models of the same response (ms per run in the worker, median of ${runs}):`);
for (const target of modelTargets) {
  console.log(`  ${target.label.padEnd(11)} ${await time(() => generateModels({ target: target.id, samples: [{ name: 'BenchResponse', sample }] }))}`);
}
await vite.close();
