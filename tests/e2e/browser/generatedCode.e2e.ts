import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTargetServer, type TargetServer } from '../fixtures/targetServer';
import { useWorkspacePageFixture } from './workspacePageFixture';

const fixture = useWorkspacePageFixture();
const { shot } = fixture;
let target: TargetServer;

beforeAll(async () => {
  target = await startTargetServer();
});

afterAll(async () => {
  await target?.close();
});

/** Monaco draws spaces as no-break spaces. */
const editorText = async (selector: string) => ((await fixture.session.page.locator(`${selector} .view-lines`).textContent()) ?? '').replace(/\u00a0/g, ' ');

describe('generated code on the workspace page', () => {
  it('shows the request as snippets and the answer as typed models', async () => {
    const { token, workspaceId } = fixture.newMember();
    const project = fixture.service.store.createProject(workspaceId, { name: 'Payments' });
    fixture.service.store.createEnvironment(project.id, { name: 'base', value: target.base });
    const folder = fixture.service.store.createFolder(project.id, null, 'Orders');
    fixture.service.store.createRequest(folder.id, { name: 'List orders', url: '' });
    // A shared request may hold what the header table cannot type: a value with CR LF.
    fixture.service.store.createRequest(folder.id, {
      name: 'Tagged order',
      url: '{{base}}/echo/items[0]',
      headers: JSON.stringify([{ key: 'X-Tag', value: 'a\r\nX-Injected: yes' }, { key: 'X-Kept', value: 'kept' }]),
    });
    const page = fixture.session.page;
    await fixture.signIn(token);
    await page.goto(fixture.server.url);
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
