// JSON helpers on large and deep input. The strict pretty printer of answers
// (the response view and the response cache: the strict check plus the
// token re-layout) on an answer of the given size; the lenient helpers that
// shape request bodies (compactJson runs on every JSON send, prettyJson on
// Beautify) on a 6 MB hand-indented body; and prettyJson on 20,000 levels of
// nested lists. The strict check alone is a scan (the panel's yes/no asks
// no value). The references are JSON.parse alone and JSON.stringify of
// the parse (which loses digits; it only shows what a native round trip
// costs). Each row prints its goal beside the figure.
//
// usage: node bench/json-pretty.mjs [megabytes] [runs]
import { createServer } from 'vite';

const megabytes = Number(process.argv[2] ?? 10);
const runs = Number(process.argv[3] ?? 5);

const vite = await createServer({ configFile: false, server: { middlewareMode: true, hmr: false, ws: false }, appType: 'custom', logLevel: 'error' });
const { compactJson, prettyJson } = await vite.ssrLoadModule('/ui/kit/jsonc/JsoncUtils.ts');
const { isStrictJson, prettyJsonStrict } = await vite.ssrLoadModule('/ui/kit/jsonc/prettyJsonStrict.ts');
const { scanStrictJson } = await vite.ssrLoadModule('/ui/kit/jsonc/strictJsonScan.ts');

function itemsOfSize(bytes) {
  const items = [];
  let size = 2;
  for (let i = 0; size < bytes; i += 1) {
    const item = {
      id: `${9007199254740993n + BigInt(i)}`,
      name: `Item ${i} \u00e9 "quoted"`,
      link: `https://example.test/items/${i}`,
      price: i * 1.25,
      tags: ['a', 'b', 'c'],
      nested: { ok: i % 2 === 0, none: null, list: [1, 2, 3], empty: {} },
    };
    items.push(item);
    size += JSON.stringify(item).length + 1;
  }
  return items;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
function time(fn, times = runs) {
  const samples = [];
  let result;
  for (let run = 0; run < times; run += 1) {
    const started = performance.now();
    try {
      result = fn();
    } catch (error) {
      result = error;
    }
    samples.push(performance.now() - started);
  }
  return { ms: median(samples), result };
}
// Runs of ours and of the reference taken in turn, so that a loaded machine
// slows both alike; the ratio is the median of the pairs' ratios.
function versus(mine, reference) {
  const samples = { mine: [], reference: [], ratio: [] };
  for (let run = 0; run < runs; run += 1) {
    const ours = time(mine, 1).ms;
    const theirs = time(reference, 1).ms;
    samples.mine.push(ours);
    samples.reference.push(theirs);
    samples.ratio.push(ours / theirs);
  }
  return { ms: median(samples.mine), reference: median(samples.reference), ratio: median(samples.ratio) };
}
const mb = (text) => `${(text.length / 1048576).toFixed(1)} M`;
const ms = (value) => `${value.toFixed(0)} ms`;

{
  const answer = JSON.stringify(itemsOfSize(megabytes * 1024 * 1024));
  const strict = time(() => prettyJsonStrict(answer));
  // The response cache cuts an answer that the panel has checked already, remembered with the answer.
  const checkedAnswer = {};
  isStrictJson(answer, checkedAnswer);
  const cut = time(() => prettyJsonStrict(answer, 48000, checkedAnswer));
  const parse = time(() => JSON.parse(answer));
  const check = time(() => scanStrictJson(answer));
  const native = time(() => JSON.stringify(JSON.parse(answer), null, 2));
  console.log(`answer: ${mb(answer)} characters on one line, pretty ${mb(strict.result)}; median of ${runs}`);
  console.log(`  prettyJsonStrict (strict check + re-layout): ${ms(strict.ms)} = ${(strict.ms / native.ms).toFixed(1)} × JSON.parse + JSON.stringify(…, null, 2)`);
  console.log(`  … stopping after 48000 (checked text):  ${ms(cut.ms)}`);
  console.log(`  … the strict check alone (a scan, no value built): ${ms(check.ms)}`);
  console.log(`  reference JSON.parse alone:                ${ms(parse.ms)}`);
  console.log(`  reference JSON.parse + stringify(…, null, 2): ${ms(native.ms)}`);
}

{
  const body = JSON.stringify(itemsOfSize(6 * 1000 * 1000 * 0.585), null, 2);
  const compact = versus(() => compactJson(body), () => JSON.stringify(JSON.parse(body)));
  const pretty = versus(() => prettyJson(body), () => JSON.stringify(JSON.parse(body), null, 2));
  console.log(`body: ${mb(body)} characters, two-space indented as typed; median of ${runs}, each run beside a reference run`);
  console.log(`  compactJson: ${ms(compact.ms)} vs JSON.parse + JSON.stringify ${ms(compact.reference)} = ${compact.ratio.toFixed(1)} × (goal ≤ 3 ×)`);
  console.log(`  prettyJson:  ${ms(pretty.ms)} vs JSON.parse + JSON.stringify(…, null, 2) ${ms(pretty.reference)} = ${pretty.ratio.toFixed(1)} × (goal ≤ 3 ×)`);
}

{
  const levels = 20_000;
  const deep = `${'['.repeat(levels)}${']'.repeat(levels)}`;
  const pretty = time(() => prettyJson(deep), 1);
  const { result } = pretty;
  const outcome = result instanceof Error ? `threw ${result.name}: ${result.message}` : result === null ? 'null (too deep to write)' : `${mb(result)} characters`;
  console.log(`prettyJson on ${levels.toLocaleString('en')} levels of [ … ]: ${ms(pretty.ms)}, ${outcome} (goal ≤ 100 ms, never throws)`);
}
await vite.close();
