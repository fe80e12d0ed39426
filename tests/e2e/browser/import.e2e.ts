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
});
