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

const lastImport = async () =>
  ((await (await fetch(`${service.origin}/__control/last-import`)).json()) as { text: string | null }).text;

const COLLECTION = {
  info: { name: 'Shop API' },
  auth: { type: 'bearer', bearer: [{ key: 'token', value: 'shop-secret', type: 'string' }] },
  item: [{ name: 'Carts', item: [{ name: 'List carts', request: { method: 'GET', url: 'https://shop.test/carts' } }] }],
};

describe('collection import', () => {
  it('imports pasted text and a chosen file; the posted document carries the inherited token', async () => {
    const { page } = session;
    await openWorkspace();
    await page.locator('.vq-workspace-toolbar').getByRole('button', { name: 'Import', exact: true }).click();
    await page.getByText('Paste JSON').click();
    await page.getByLabel('Collection JSON').fill(JSON.stringify(COLLECTION));
    await shot('import-paste');
    await page.locator('.mantine-Modal-body').getByRole('button', { name: 'Import', exact: true }).click();
    await page.getByText('Collection imported').waitFor();
    await page.locator('.vq-tree-row', { hasText: 'Shop API' }).waitFor();
    const posted = JSON.parse((await lastImport())!);
    expect(posted.item[0].item[0].request.auth).toEqual({ type: 'bearer', bearer: [{ key: 'token', value: 'shop-secret', type: 'string' }] });

    await page.locator('.vq-workspace-toolbar').getByRole('button', { name: 'Import', exact: true }).click();
    await page.getByTestId('import-file-input').setInputFiles({
      name: 'second.json',
      mimeType: 'application/json',
      buffer: Buffer.from(JSON.stringify({ ...COLLECTION, info: { name: 'Second API' } })),
    });
    await page.getByText('File ready to import').waitFor();
    await shot('import-file');
    await page.locator('.mantine-Modal-body').getByRole('button', { name: 'Import', exact: true }).click();
    await page.locator('.vq-tree-row', { hasText: 'Second API' }).waitFor();
  });
});
