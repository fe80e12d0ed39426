// Pretty-printing of large JSON answers, the way the response view and the
// response cache do it: the strict parse gate plus the token re-layout, beside
// JSON.parse alone and JSON.stringify(…, null, 2) as references (the latter
// loses digits, it only shows what a native round trip costs).
//
// usage: node bench/json-pretty.mjs [megabytes] [runs]
import { createServer } from 'vite';

const megabytes = Number(process.argv[2] ?? 10);
const runs = Number(process.argv[3] ?? 5);

const vite = await createServer({ configFile: false, server: { middlewareMode: true, hmr: false }, appType: 'custom', logLevel: 'error' });
const { prettyJson } = await vite.ssrLoadModule('/ui/kit/jsonc/JsoncUtils.ts');
const { prettyJsonStrict } = await vite.ssrLoadModule('/ui/kit/jsonc/prettyJsonStrict.ts');

function answerOfSize(bytes) {
  const items = [];
  let size = 2;
  for (let i = 0; size < bytes; i += 1) {
    const item = JSON.stringify({
      id: `${9007199254740993n + BigInt(i)}`,
      name: `Item ${i} \u00e9 "quoted"`,
      price: i * 1.25,
      tags: ['a', 'b', 'c'],
      nested: { ok: i % 2 === 0, none: null, list: [1, 2, 3], empty: {} },
    });
    items.push(item);
    size += item.length + 1;
  }
  return `[${items.join(',')}]`;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
function time(fn) {
  const samples = [];
  let result;
  for (let run = 0; run < runs; run += 1) {
    const started = performance.now();
    result = fn();
    samples.push(performance.now() - started);
  }
  return { ms: median(samples), result };
}

const body = answerOfSize(megabytes * 1024 * 1024);
const strict = time(() => prettyJsonStrict(body));
const parse = time(() => JSON.parse(body));
const native = time(() => JSON.stringify(JSON.parse(body), null, 2));
const cut = time(() => prettyJsonStrict(body, 48000));
const lenient = time(() => prettyJson(body));

console.log(`answer: ${(body.length / 1048576).toFixed(1)} M characters, pretty ${(strict.result.length / 1048576).toFixed(1)} M; median of ${runs}`);
console.log(`prettyJsonStrict (parse gate + re-layout): ${strict.ms.toFixed(0)} ms`);
console.log(`… stopping after 48000 (checked text):  ${cut.ms.toFixed(0)} ms`);
console.log(`prettyJson (lenient clean + re-layout):    ${lenient.ms.toFixed(0)} ms`);
console.log(`reference JSON.parse alone:                ${parse.ms.toFixed(0)} ms`);
console.log(`reference JSON.stringify(parse, null, 2):  ${native.ms.toFixed(0)} ms`);
await vite.close();
