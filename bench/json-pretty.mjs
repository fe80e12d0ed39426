// JSON helpers on large and deep input. The strict pretty printer of answers
// (the response view and the response cache: the strict parse gate plus the
// token re-layout) on an answer of the given size; the lenient helpers that
// shape request bodies (compactJson runs on every JSON send, prettyJson on
// Beautify) on a 6 MB hand-indented body; and prettyJson on 20,000 levels of
// nested lists. The references are JSON.parse alone and JSON.stringify of
// the parse (which loses digits; it only shows what a native round trip
// costs). Each row prints its goal beside the figure.
//
// usage: node bench/json-pretty.mjs [megabytes] [runs]
import { createServer } from 'vite';

const megabytes = Number(process.argv[2] ?? 10);
const runs = Number(process.argv[3] ?? 5);

const vite = await createServer({ configFile: false, server: { middlewareMode: true, hmr: false, ws: false }, appType: 'custom', logLevel: 'error' });
const { compactJson, prettyJson } = await vite.ssrLoadModule('/ui/kit/jsonc/JsoncUtils.ts');
const { prettyJsonStrict } = await vite.ssrLoadModule('/ui/kit/jsonc/prettyJsonStrict.ts');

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
const mb = (text) => `${(text.length / 1048576).toFixed(1)} M`;
const ms = (value) => `${value.toFixed(0)} ms`;

{
  const answer = JSON.stringify(itemsOfSize(megabytes * 1024 * 1024));
  const strict = time(() => prettyJsonStrict(answer));
  const cut = time(() => prettyJsonStrict(answer, 48000));
  const parse = time(() => JSON.parse(answer));
  const native = time(() => JSON.stringify(JSON.parse(answer), null, 2));
  console.log(`answer: ${mb(answer)} characters on one line, pretty ${mb(strict.result)}; median of ${runs}`);
  console.log(`  prettyJsonStrict (parse gate + re-layout): ${ms(strict.ms)} = ${(strict.ms / native.ms).toFixed(1)} × JSON.parse + JSON.stringify(…, null, 2)`);
  console.log(`  … stopping after 48000 (checked text):  ${ms(cut.ms)}`);
  console.log(`  reference JSON.parse alone:                ${ms(parse.ms)}`);
  console.log(`  reference JSON.parse + stringify(…, null, 2): ${ms(native.ms)}`);
}

{
  const body = JSON.stringify(itemsOfSize(6 * 1000 * 1000 * 0.585), null, 2);
  const compact = time(() => compactJson(body));
  const compactNative = time(() => JSON.stringify(JSON.parse(body)));
  const pretty = time(() => prettyJson(body));
  const prettyNative = time(() => JSON.stringify(JSON.parse(body), null, 2));
  const ratio = (mine, native) => `${(mine / native).toFixed(1)} ×`;
  console.log(`body: ${mb(body)} characters, two-space indented as typed; median of ${runs}`);
  console.log(`  compactJson: ${ms(compact.ms)} vs JSON.parse + JSON.stringify ${ms(compactNative.ms)} = ${ratio(compact.ms, compactNative.ms)} (goal ≤ 3 ×)`);
  console.log(`  prettyJson:  ${ms(pretty.ms)} vs JSON.parse + JSON.stringify(…, null, 2) ${ms(prettyNative.ms)} = ${ratio(pretty.ms, prettyNative.ms)} (goal ≤ 3 ×)`);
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
