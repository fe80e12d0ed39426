import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startVorqService, type VorqService } from '../../vorq-service/server.mjs';
import { startTargetServer, type TargetServer } from '../fixtures/targetServer';
import { REPO_ROOT, buildPage, launchBrowser, serveDirectory, type BrowserSession, type BuiltPage, type StaticServer } from './harness';

let service: VorqService;
let target: TargetServer;
let built: BuiltPage;
let server: StaticServer;
let session: BrowserSession;

beforeAll(async () => {
  service = await startVorqService({ port: 0, log: () => {} });
  target = await startTargetServer();
  process.env.VITE_API_BASE_URL = service.apiBaseUrl;
  process.env.VITE_REALTIME_HOST = '127.0.0.1';
  process.env.VITE_REALTIME_PORT = String(service.port);
  process.env.VITE_REALTIME_USE_TLS = 'false';
  built = await buildPage(join(REPO_ROOT, 'ui'));
  server = await serveDirectory(built.dir);
  session = await launchBrowser();
});

afterAll(async () => {
  await session?.close();
  await server?.close();
  built?.dispose();
  await target?.close();
  await service?.close();
});

const shot = (name: string) =>
  process.env.VORQ_E2E_SCREENSHOTS ? session.page.screenshot({ path: join(process.env.VORQ_E2E_SCREENSHOTS, `${name}.png`) }) : undefined;

/** Monaco draws spaces as no-break spaces. */
const editorText = async (selector: string) => ((await session.page.locator(`${selector} .view-lines`).textContent()) ?? '').replace(/\u00a0/g, ' ');

describe('generated code on the workspace page', () => {
  it('shows the request as snippets and the answer as typed models', async () => {
    const { member, token } = service.createSession('09127009999');
    const workspace = [...service.store.workspaces.values()].find((candidate) => candidate.owner_id === member.id)!;
    const project = service.store.createProject(workspace.id, { name: 'Payments' });
    service.store.createEnvironment(project.id, { name: 'base', value: target.base });
    const folder = service.store.createFolder(project.id, null, 'Orders');
    service.store.createRequest(folder.id, { name: 'List orders', url: '' });
    // A shared request may hold what the header table cannot type: a value with CR LF.
    service.store.createRequest(folder.id, {
      name: 'Tagged order',
      url: '{{base}}/echo/items[0]',
      headers: JSON.stringify([{ key: 'X-Tag', value: 'a\r\nX-Injected: yes' }, { key: 'X-Kept', value: 'kept' }]),
    });
    const page = session.page;
    await page.addInitScript((stored) => localStorage.setItem('memberSession', stored), JSON.stringify({ member_token: token }));
    await page.goto(server.url);
    await page.locator('.vq-tree-row', { hasText: 'Payments' }).click();
    await page.locator('.vq-tree-row', { hasText: 'Orders' }).click();
    await page.locator('.vq-tree-row', { hasText: 'List orders' }).click();
    const url = page.getByLabel('URL');
    await url.fill("{{base}}/echo/it's?page=2");
    await url.press('Escape');

    await page.getByRole('tab', { name: 'Code' }).click();
    await expect.poll(() => editorText('.vq-snippets')).toContain(`curl -X 'GET' '${target.base}/echo/it'\\''s?page=2'`);
    await page.getByRole('button', { name: 'Python' }).click();
    await expect.poll(() => editorText('.vq-snippets')).toContain('import requests');
    await shot('snippets-python');

    await page.getByRole('button', { name: 'Send' }).click();
    const response = page.getByRole('region', { name: 'Response' });
    await response.getByRole('tab', { name: 'Model' }).click();
    await expect.poll(() => editorText('.vq-models')).toContain('export interface ListordersResponse');
    await page.getByRole('button', { name: 'Rust' }).click();
    await expect.poll(() => editorText('.vq-models')).toContain('use generated_module::ListordersResponse');
    await shot('models-rust');

    await page.locator('.vq-tree-row', { hasText: 'Tagged order' }).click();
    await page.getByRole('tab', { name: 'Code' }).click();
    await expect.poll(() => editorText('.vq-snippets')).toContain('# Header X-Tag was left out: its value holds a line break or another control character.');
    const curl = await editorText('.vq-snippets');
    expect(curl).toContain(`curl --globoff -X 'GET' '${target.base}/echo/items[0]'`);
    expect(curl).toContain("-H 'X-Kept: kept'");
    expect(curl).not.toContain('X-Injected');
    await shot('snippets-refused-header');
  });
});
