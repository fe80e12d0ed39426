/**
 * Browser end-to-end harness: builds a front-end page with Vite, serves it on
 * loopback, and drives Debian's Chromium through playwright-core. Every
 * request that would leave the machine is blocked and recorded, and
 * `BrowserSession.close` fails the test when there was one.
 */
import react from '@vitejs/plugin-react';
import { createReadStream, existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { build } from 'vite';
import { monacoAssetsPlugin } from '../../../tools/monacoAssets.mjs';

export const REPO_ROOT = resolve(import.meta.dirname, '../../..');

const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

const LOOPBACK_HOSTS = new Set(['127.0.0.1', 'localhost', '[::1]', '::1']);

/** Whether a URL stays on this machine (loopback, or a page-local scheme). */
export function isLocalUrl(url: string): boolean {
  const parsed = new URL(url);
  if (['data:', 'blob:', 'about:', 'file:'].includes(parsed.protocol)) return true;
  return LOOPBACK_HOSTS.has(parsed.hostname);
}

/** A built page in a temporary directory, removed by `dispose`. */
export interface BuiltPage {
  dir: string;
  dispose(): void;
}

/**
 * Builds the Vite page whose `index.html` lies in `root` (a fixture folder or
 * the app's `ui/`), with the app's own settings: relative asset addresses,
 * every asset a file of its own, the app's public files and its copy of the
 * code editor.
 */
export async function buildPage(root: string): Promise<BuiltPage> {
  const dir = mkdtempSync(join(tmpdir(), 'vorq-e2e-page-'));
  await build({
    configFile: false,
    root,
    base: './',
    publicDir: join(REPO_ROOT, 'ui/public'),
    plugins: [react(), monacoAssetsPlugin()],
    logLevel: 'warn',
    // Workers are started as modules, as the app's own build makes them.
    worker: { format: 'es' },
    build: { outDir: dir, emptyOutDir: true, assetsInlineLimit: 0, chunkSizeWarningLimit: 4096 },
  });
  return { dir, dispose: () => rmSync(dir, { recursive: true, force: true }) };
}

const CONTENT_TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.woff2': 'font/woff2',
};

export interface StaticServer {
  url: string;
  close(): Promise<void>;
}

/** Serves a directory on 127.0.0.1 at a free port; unknown paths get `index.html`. */
export async function serveDirectory(dir: string): Promise<StaticServer> {
  const base = resolve(dir);
  const server: Server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url ?? '/', 'http://127.0.0.1').pathname);
    let file = normalize(join(base, path));
    if (file !== base && !file.startsWith(base + sep)) {
      response.writeHead(403).end();
      return;
    }
    if (!existsSync(file) || statSync(file).isDirectory()) file = join(base, 'index.html');
    response.writeHead(200, { 'Content-Type': CONTENT_TYPES[extname(file)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(response);
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise((done) => server.close(() => done())),
  };
}

export interface BrowserSession {
  context: BrowserContext;
  page: Page;
  /** Requests that tried to leave the machine, in order. */
  blocked: string[];
  /** Closes the browser and throws when anything tried to leave the machine. */
  close(): Promise<void>;
}

/** Starts Chromium with a fresh profile, blocking every request that is not to loopback. */
export async function launchBrowser(): Promise<BrowserSession> {
  const profile = mkdtempSync(join(tmpdir(), 'vorq-e2e-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: { width: 1280, height: 800 },
  });
  // Waits follow the page's state; the bound only turns a hang into a failure.
  context.setDefaultTimeout(90_000);
  const blocked: string[] = [];
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (isLocalUrl(url)) return route.continue();
    blocked.push(url);
    return route.abort('blockedbyclient');
  });
  await context.routeWebSocket(/.*/, (socket) => {
    if (isLocalUrl(socket.url())) {
      socket.connectToServer();
      return;
    }
    blocked.push(socket.url());
    void socket.close();
  });
  const page = context.pages()[0] ?? (await context.newPage());
  return {
    context,
    page,
    blocked,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
      if (blocked.length > 0) throw new Error(`requests tried to leave the machine: ${blocked.join(', ')}`);
    },
  };
}
