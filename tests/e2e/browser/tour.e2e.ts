import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startVorqService, type VorqService } from '../../vorq-service/server.mjs';
import { REPO_ROOT, buildPage, launchBrowser, serveDirectory, type BrowserSession, type BuiltPage, type StaticServer } from './harness';

let service: VorqService;
let built: BuiltPage;
let server: StaticServer;
let session: BrowserSession;

beforeAll(async () => {
  service = await startVorqService({ port: 0, log: () => {} });
  process.env.VITE_API_BASE_URL = service.apiBaseUrl;
  process.env.VITE_REALTIME_HOST = '127.0.0.1';
  process.env.VITE_REALTIME_PORT = String(service.port);
  process.env.VITE_REALTIME_USE_TLS = 'false';
  built = await buildPage(join(REPO_ROOT, 'ui'));
  server = await serveDirectory(built.dir);
});

afterAll(async () => {
  await server?.close();
  built?.dispose();
  await service?.close();
});

beforeEach(async () => {
  session = await launchBrowser();
});

afterEach(async () => {
  await session.close();
});

const shot = (name: string) =>
  process.env.VORQ_E2E_SCREENSHOTS ? session.page.screenshot({ path: join(process.env.VORQ_E2E_SCREENSHOTS, `${name}.png`) }) : undefined;

let mobileSeq = 0;

async function openWorkspace(initialStorage: Record<string, string> = {}) {
  const { token } = service.createSession(`0912800${String(++mobileSeq).padStart(4, '0')}`);
  const stored = { memberSession: JSON.stringify({ member_token: token }), ...initialStorage };
  await session.page.addInitScript((entries) => {
    // Only on the first load: a reload must see what the page itself left.
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, stored);
  await session.page.goto(server.url);
  await session.page.locator('.vq-workspace-toolbar').waitFor();
}

describe('onboarding tour', () => {
  it('starts on the first load while pending, survives a reload until finished, and restarts from the settings', async () => {
    const { page } = session;
    await openWorkspace({ vorq_pending_tour: '1' });
    await page.getByText('Step 1 — Create a workspace').waitFor();
    await shot('tour-step-1');
    await page.reload();
    await page.getByText('Step 1 — Create a workspace').waitFor();
    await page.getByRole('button', { name: 'Skip tour' }).click();
    await page.getByText('Step 1 — Create a workspace').waitFor({ state: 'detached' });
    expect(await page.evaluate(() => [localStorage.getItem('vorq_pending_tour'), localStorage.getItem('vorq_tour_completed')])).toEqual([null, '1']);

    await page.evaluate(() => window.dispatchEvent(new Event('vorq-open-onboarding-tour')));
    await page.getByText('Step 1 — Create a workspace').waitFor();
    await page.getByRole('button', { name: /Next/ }).click();
    await page.getByText('Step 2 — Create a project').waitFor();
    await shot('tour-step-2');
  });
});
