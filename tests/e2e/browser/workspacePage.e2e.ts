import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { refusedPort, startTargetServer, type TargetServer } from '../fixtures/targetServer';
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

/**
 * A signed-in member whose workspace holds the project "Payments" with the
 * variable `base` (the target's address) and, when asked, a folder "Orders"
 * with a request "List orders".
 */
async function openWorkspace(options: { withRequest?: boolean } = {}) {
  const { token, workspaceId } = fixture.newMember();
  const project = fixture.service.store.createProject(workspaceId, { name: 'Payments' });
  fixture.service.store.createEnvironment(project.id, { name: 'base', value: target.base });
  if (options.withRequest) {
    const folder = fixture.service.store.createFolder(project.id, null, 'Orders');
    fixture.service.store.createRequest(folder.id, { name: 'List orders', url: '' });
  }
  await fixture.signIn(token);
  await fixture.session.page.goto(fixture.server.url);
  return { project };
}

/** Opens "List orders" from the tree. */
async function openSavedRequest(page: Page) {
  await page.locator('.vq-tree-row', { hasText: 'Payments' }).click();
  await page.locator('.vq-tree-row', { hasText: 'Orders' }).click();
  await page.locator('.vq-tree-row', { hasText: 'List orders' }).click();
  await page.getByLabel('URL').waitFor();
}

async function typeUrl(page: Page, url: string) {
  const field = page.getByLabel('URL');
  await field.fill(url);
  // A reference typed whole may leave its suggestion list open; it takes Escape.
  await field.press('Escape');
}

const panel = (page: Page) => page.getByRole('region', { name: 'Response' });

describe('workspace page', () => {
  it('creates a folder and a request, sends it with a variable, and shows status, time, size, body, headers and preview', async () => {
    const { project } = await openWorkspace();
    const page = fixture.session.page;
    const projectRow = page.locator('.vq-tree-row', { hasText: 'Payments' });
    await projectRow.waitFor();
    await shot('page-overview');

    // A folder through the project's menu and the name prompt.
    await projectRow.click({ button: 'right' });
    await page.getByRole('menuitem', { name: /New Folder/ }).click();
    await page.getByRole('dialog').getByRole('textbox').fill('Orders');
    await page.getByRole('button', { name: 'Create folder' }).click();
    const folderRow = page.locator('.vq-tree-row', { hasText: 'Orders' });
    await folderRow.waitFor();
    expect([...fixture.service.store.folders.values()].some((folder) => folder.name === 'Orders' && folder.project_id === project.id)).toBe(true);

    // A request through the toolbar while the folder is selected; it is saved at once under the folder's name.
    await folderRow.click();
    await page.getByRole('button', { name: 'New request' }).click();
    await page.getByLabel('URL').waitFor();
    await expect.poll(() => [...fixture.service.store.requests.values()].filter((request) => request.name === 'Orders').length).toBe(1);

    // Typing the URL fills the parameter table; Send substitutes the variable.
    await typeUrl(page, '{{base}}/echo?page=2');
    await expect.poll(() => page.getByRole('tab', { name: /Params/ }).textContent()).toContain('1');
    await page.getByRole('button', { name: 'Send' }).click();
    const response = panel(page);
    await response.getByText('200', { exact: false }).first().waitFor();
    expect(target.seen.at(-1)).toBe('GET /echo?page=2');
    await expect.poll(() => response.textContent()).toMatch(/\d+ ms/);
    await expect.poll(() => response.textContent()).toMatch(/\d+ B/);
    await response.getByText('"/echo?page=2"', { exact: false }).first().waitFor();
    await shot('page-answer');

    await response.getByRole('tab', { name: /^Headers \(\d+\)$/ }).click();
    await response.getByText('x-target').waitFor();

    // Mod+Enter sends again, here to a page that the preview shows. A URL
    // typed without a query sends none, as the bar shows.
    await typeUrl(page, '{{base}}/html');
    await page.getByLabel('URL').press('Control+Enter');
    await expect.poll(() => target.seen.at(-1)).toBe('GET /html');
    await response.getByRole('tab', { name: 'Preview' }).click();
    const preview = page.frameLocator('iframe[title="Response Preview"]');
    await preview.getByRole('heading', { name: 'Preview heading' }).waitFor();
    await shot('page-preview');
  });

  it.each([
    ['an unresolved variable', async () => '{{missing}}/echo', /Environment variable not resolved: \{\{missing\}\}/],
    ['a refused port', async () => `http://127.0.0.1:${await refusedPort()}/echo`, /Network|refused|Failed to fetch/i],
  ])('shows %s in the error card and sends nothing', async (_case, url, message) => {
    await openWorkspace({ withRequest: true });
    const page = fixture.session.page;
    await openSavedRequest(page);
    const before = target.seen.length;
    await typeUrl(page, await url());
    await page.getByRole('button', { name: 'Send' }).click();
    await panel(page).getByText(message).first().waitFor();
    await panel(page).getByText('Error').first().waitFor();
    expect(target.seen.length).toBe(before);
  });

  it('keeps a disabled parameter row while a query is typed', async () => {
    await openWorkspace({ withRequest: true });
    const page = fixture.session.page;
    await openSavedRequest(page);
    await typeUrl(page, 'http://127.0.0.1/items?a=1&b=2');
    await page.getByRole('tab', { name: /Params/ }).click();
    // Turn "b" off in the table: it leaves the URL and stays in the table.
    await page.getByRole('checkbox', { name: 'Disable row' }).nth(1).click();
    await expect.poll(() => page.getByLabel('URL').inputValue()).toBe('http://127.0.0.1/items?a=1');
    await typeUrl(page, 'http://127.0.0.1/items?a=1&c=3');
    await shot('page-params');
    const keys = await page
      .getByRole('textbox', { name: 'param', exact: true })
      .evaluateAll((inputs) => inputs.map((input) => (input as HTMLInputElement).value));
    expect(keys.filter(Boolean)).toEqual(['a', 'c', 'b']);
  });
});
