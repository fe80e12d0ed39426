// Collection import: a large collection file read from disk, parsed and
// prepared (inherited bearer tokens written into its requests), as the import
// dialog does before it posts the document.
//
// usage: node bench/import.mjs [megabytes] [runs]
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createServer } from 'vite';

const megabytes = Number(process.argv[2] ?? 20);
const runs = Number(process.argv[3] ?? 5);

const vite = await createServer({ configFile: false, server: { middlewareMode: true, hmr: false }, appType: 'custom', logLevel: 'error' });
const { parseCollectionText } = await vite.ssrLoadModule('/ui/workspaces/import/parseCollectionText.ts');
const { prepareCollectionForImport } = await vite.ssrLoadModule('/ui/workspaces/import/prepareCollection.ts');

function collectionOfSize(bytes) {
  const folders = [];
  let size = 0;
  for (let f = 0; size < bytes; f += 1) {
    const item = [];
    for (let r = 0; r < 20; r += 1) {
      const request = { method: 'POST', url: `https://api.test/f${f}/r${r}`, header: [{ key: 'Accept', value: 'application/json' }], body: { mode: 'raw', raw: JSON.stringify({ id: r, text: 'x'.repeat(400) }) } };
      if (r % 5 === 0) request.auth = { type: 'basic', basic: [{ key: 'username', value: 'u' }] };
      item.push({ name: `Request ${r}`, request });
    }
    const folder = { name: `Folder ${f}`, item };
    if (f % 7 === 0) folder.auth = { type: 'noauth' };
    folders.push(folder);
    size += JSON.stringify(folder).length;
  }
  return JSON.stringify({ info: { name: 'Big' }, auth: { type: 'bearer', bearer: [{ key: 'token', value: 'secret', type: 'string' }] }, item: folders });
}

const dir = mkdtempSync(join(tmpdir(), 'vorq-import-bench-'));
const file = join(dir, 'collection.json');
writeFileSync(file, collectionOfSize(megabytes * 1024 * 1024));
const times = [];
for (let run = 0; run < runs; run += 1) {
  const start = performance.now();
  const text = readFileSync(file, 'utf8');
  prepareCollectionForImport(parseCollectionText(text));
  times.push(performance.now() - start);
}
rmSync(dir, { recursive: true, force: true });
await vite.close();
times.sort((a, b) => a - b);
console.log(`collection ${megabytes} MB: read + parse + prepare median ${times[Math.floor(runs / 2)].toFixed(0)} ms, worst ${times.at(-1).toFixed(0)} ms (target under 1000 ms)`);
