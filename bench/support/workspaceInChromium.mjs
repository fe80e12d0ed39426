// The app's page, built against a stand-in service, open in Chromium on a
// member's workspace. Everything that is not loopback goes to a proxy port
// where nothing listens, so it fails inside the browser; a request route
// would carry every send through the benchmark's own process.
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { buildAndServePage } from './builtPage.mjs';

const unusedPort = () =>
  new Promise((found) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => found(port));
    });
  });

/** Builds the page for `service`, signs `token` in and opens `workspaceId`; `close()` undoes it all. */
export async function openWorkspaceInChromium({ service, token, workspaceId, folderPrefix, timeout }) {
  process.env.VITE_API_BASE_URL = service.apiBaseUrl;
  process.env.VITE_REALTIME_HOST = '127.0.0.1';
  process.env.VITE_REALTIME_PORT = String(service.port);
  process.env.VITE_REALTIME_USE_TLS = 'false';
  const pages = await buildAndServePage(folderPrefix);
  const deadPort = await unusedPort();
  const profile = mkdtempSync(join(tmpdir(), 'vorq-bench-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', `--proxy-server=http://127.0.0.1:${deadPort}`],
    viewport: { width: 1280, height: 800 },
  });
  context.setDefaultTimeout(timeout);
  const page = context.pages()[0] ?? (await context.newPage());
  await page.addInitScript((stored) => localStorage.setItem('memberSession', stored), JSON.stringify({ member_token: token }));
  await page.goto(`${pages.url}/?workspace=${workspaceId}`);
  await page.locator('.vq-workspace-toolbar').waitFor();
  return {
    context,
    page,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
      await pages.close();
    },
  };
}
