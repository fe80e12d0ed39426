// The app's page built for a benchmark (against the endpoints already set in
// `process.env`) and served from loopback, as a plain browser would load it.
import { createReadStream, existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import react from '@vitejs/plugin-react';
import { build } from 'vite';
import { monacoAssetsPlugin } from '../../tools/monacoAssets.mjs';

const repo = resolve(import.meta.dirname, '../..');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2', '.json': 'application/json', '.svg': 'image/svg+xml', '.png': 'image/png' };

/** Builds the page into a fresh folder and serves it; `close()` stops the server and removes the folder. */
export async function buildAndServePage(folderPrefix) {
  const outDir = mkdtempSync(join(tmpdir(), folderPrefix));
  await build({
    configFile: false,
    root: join(repo, 'ui'),
    base: './',
    publicDir: join(repo, 'ui/public'),
    plugins: [react(), monacoAssetsPlugin()],
    logLevel: 'warn',
    // Workers are ES modules, as the app's own build makes them.
    worker: { format: 'es' },
    build: { outDir, emptyOutDir: true, assetsInlineLimit: 0, chunkSizeWarningLimit: 4096 },
  });
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url ?? '/', 'http://127.0.0.1').pathname);
    let file = normalize(join(outDir, path));
    if (file !== outDir && !file.startsWith(outDir + sep)) return response.writeHead(403).end();
    if (!existsSync(file) || statSync(file).isDirectory()) file = join(outDir, 'index.html');
    response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(response);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    async close() {
      await new Promise((done) => server.close(done));
      rmSync(outDir, { recursive: true, force: true });
    },
  };
}
