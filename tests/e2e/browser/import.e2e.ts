import { describe, expect, it } from 'vitest';
import { useWorkspacePageFixture } from './workspacePageFixture';

const fixture = useWorkspacePageFixture();
const { shot, openWorkspace } = fixture;

const lastImport = async () =>
  ((await (await fetch(`${fixture.service.origin}/__control/last-import`)).json()) as { text: string | null }).text;

const COLLECTION = {
  info: { name: 'Shop API' },
  auth: { type: 'bearer', bearer: [{ key: 'token', value: 'shop-secret', type: 'string' }] },
  item: [{ name: 'Carts', item: [{ name: 'List carts', request: { method: 'GET', url: 'https://shop.test/carts' } }] }],
};

describe('collection import', () => {
  it('imports pasted text and a chosen file; the posted document carries the inherited token', async () => {
    const { page } = fixture.session;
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

  it('posts a chosen file with non-ASCII text and emoji byte for byte as the prepared document', async () => {
    const { page } = fixture.session;
    await openWorkspace();
    const body = JSON.stringify({ note: 'Grüße — 你好 👋🏽', escaped: '\u2028 \\ "q"' });
    const request = { method: 'POST', url: 'https://shop.test/naïve', body: { mode: 'raw', raw: body } };
    const collection = { info: { name: 'Ünïcode 🚀 API' }, auth: COLLECTION.auth, item: [{ name: 'Café ☕', request }] };
    const prepared = { ...collection, item: [{ name: 'Café ☕', request: { ...request, auth: COLLECTION.auth } }] };
    await page.locator('.vq-workspace-toolbar').getByRole('button', { name: 'Import', exact: true }).click();
    await page.getByTestId('import-file-input').setInputFiles({
      name: 'unicode.json',
      mimeType: 'application/json',
      buffer: Buffer.from(JSON.stringify(collection, null, 2), 'utf8'),
    });
    await page.getByText('File ready to import').waitFor();
    await page.locator('.mantine-Modal-body').getByRole('button', { name: 'Import', exact: true }).click();
    await page.locator('.vq-tree-row', { hasText: 'Ünïcode 🚀 API' }).waitFor();
    expect(await lastImport()).toBe(JSON.stringify(prepared));
  });

  it('shows the service\'s own refusal of a list, an OpenAPI document and a v1 collection, and imports nothing', async () => {
    const { page } = fixture.session;
    await openWorkspace();
    await page.locator('.vq-workspace-toolbar').getByRole('button', { name: 'Import', exact: true }).click();
    await page.getByText('Paste JSON').click();
    const refusals: Array<[unknown, string]> = [
      [[COLLECTION], 'The collection must be a JSON object.'],
      [{ openapi: '3.0.3', info: { title: 'Pets', version: '1' }, paths: {} }, 'OpenAPI documents are not supported: import a Zadarev v2.1 collection.'],
      [{ id: 'c1', name: 'Old', order: [], requests: [] }, 'This collection uses the v1 format: export it again as Zadarev v2.1.'],
    ];
    for (const [document, message] of refusals) {
      await page.getByLabel('Collection JSON').fill(JSON.stringify(document));
      await page.locator('.mantine-Modal-body').getByRole('button', { name: 'Import', exact: true }).click();
      await page.locator('.vq-import-error', { hasText: message }).waitFor();
      await page.locator('.vq-toast--error', { hasText: message }).first().waitFor();
    }
    await shot('import-refused');
    expect(await page.getByText('Request failed with status code').count()).toBe(0);
    expect(await page.getByText('Collection imported').count()).toBe(0);
    await page.getByRole('dialog').waitFor();
  });
});
