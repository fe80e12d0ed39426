import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { useWorkspacePageFixture } from './workspacePageFixture';

const fixture = useWorkspacePageFixture();

/** Signs a fresh member in and opens the workspace page on their workspace. */
async function openWorkspace(seed?: (workspaceId: number) => void) {
  const { token, workspaceId } = fixture.newMember();
  seed?.(workspaceId);
  await fixture.signIn(token);
  await fixture.session.page.goto(`${fixture.server.url}?workspace=${workspaceId}`);
  await fixture.session.page.getByText('Workspace overview').waitFor();
  return workspaceId;
}

const row = (page: Page, name: string): Locator =>
  page.locator('.vq-tree-row', { has: page.locator('.vq-tree-name', { hasText: new RegExp(`^${name}$`) }) });

async function chooseFromMenu(page: Page, rowName: string, item: string) {
  await row(page, rowName).click({ button: 'right' });
  await page.getByRole('menuitem', { name: item }).click();
}

async function submitPrompt(page: Page, name: string, button: string) {
  const field = page.getByRole('dialog').getByRole('textbox');
  await field.fill(name);
  await page.getByRole('button', { name: button }).click();
  await page.getByRole('dialog').waitFor({ state: 'detached' });
}

/** Drags a row by its handle onto another row, moving in small steps past the threshold. */
async function drag(page: Page, from: Locator, to: Locator) {
  await from.hover();
  const handle = from.locator('.vq-tree-drag-handle');
  const start = (await handle.boundingBox())!;
  const end = (await to.boundingBox())!;
  await page.mouse.move(start.x + start.width / 2, start.y + start.height / 2);
  await page.mouse.down();
  await page.mouse.move(start.x + start.width / 2, start.y + start.height / 2 + 8, { steps: 2 });
  await page.mouse.move(end.x + end.width / 2, end.y + end.height / 2, { steps: 6 });
  await expect.poll(() => to.getAttribute('data-drop-over')).toBe('true');
  await page.mouse.up();
}

const requestsOf = (folderId: number) =>
  fixture.service.store.requestsIn(folderId).map((request) => request.name);

describe('collection tree against the stand-in service', () => {
  it('creates a project, a folder and a request, renames the request with F2 and deletes it with Delete', async () => {
    const page = fixture.session.page;
    const workspaceId = await openWorkspace();
    await page.getByRole('button', { name: 'New project' }).first().click();
    await submitPrompt(page, 'Payments', 'Create project');
    await row(page, 'Payments').waitFor();

    await chooseFromMenu(page, 'Payments', 'New Folder');
    await submitPrompt(page, 'Invoices', 'Create folder');
    await row(page, 'Invoices').waitFor();

    await chooseFromMenu(page, 'Invoices', 'New Request');
    // The pending tab becomes the tab of the saved request, named after the folder.
    await page.getByRole('tab', { name: /Invoices/ }).waitFor();
    await row(page, 'Invoices').nth(1).waitFor();
    const folder = [...fixture.service.store.folders.values()].find((candidate) => candidate.name === 'Invoices')!;
    await expect.poll(() => requestsOf(folder.id)).toEqual(['Invoices']);
    expect(fixture.service.store.workspaceOf('folder', folder.id)).toBe(workspaceId);

    await row(page, 'Invoices').nth(1).click();
    await page.keyboard.press('F2');
    const field = page.getByRole('textbox', { name: 'New name' });
    await field.fill('List invoices');
    await field.press('Enter');
    await expect.poll(() => requestsOf(folder.id)).toEqual(['List invoices']);
    await row(page, 'List invoices').waitFor();

    await row(page, 'List invoices').click();
    await page.keyboard.press('Delete');
    await page.getByRole('dialog').getByText('Delete request "List invoices"?').waitFor();
    await page.getByRole('button', { name: 'Delete' }).click();
    await expect.poll(() => requestsOf(folder.id)).toEqual([]);
    await row(page, 'List invoices').waitFor({ state: 'detached' });
    await page.getByRole('tab').waitFor({ state: 'detached' });
  });

  it('moves a request by drag, reorders a folder, and puts back a move the service refuses', async () => {
    const page = fixture.session.page;
    const ids: Record<string, number> = {};
    await openWorkspace((workspaceId) => {
      const project = fixture.service.store.createProject(workspaceId, { name: 'API' });
      const users = fixture.service.store.createFolder(project.id, null, 'Users');
      const orders = fixture.service.store.createFolder(project.id, null, 'Orders');
      ids.users = users.id;
      ids.orders = orders.id;
      for (const name of ['One', 'Two', 'Three']) fixture.service.store.createRequest(users.id, { name });
    });
    for (const name of ['API', 'Users', 'Orders']) await row(page, name).click();
    await row(page, 'Three').waitFor();

    await drag(page, row(page, 'One'), row(page, 'Orders'));
    await expect.poll(() => requestsOf(ids.orders!)).toEqual(['One']);

    await drag(page, row(page, 'Three'), row(page, 'Two'));
    await row(page, 'Three').and(page.locator('[data-reorder-saving="true"]')).waitFor();
    await expect.poll(() => requestsOf(ids.users!)).toEqual(['Three', 'Two']);
    await expect.poll(() => row(page, 'Three').getAttribute('data-reorder-saving')).toBeNull();

    fixture.service.addRule({ method: 'PATCH', path: '^/folder/\\d+/requests/\\d+$', status: 422, body: { status: false, message: 'Moves are paused.' } });
    await drag(page, row(page, 'Two'), row(page, 'Orders'));
    await page.getByText('Moves are paused.').waitFor();
    await expect.poll(() => requestsOf(ids.users!)).toEqual(['Three', 'Two']);
    // The service's tree replaces the local move: Two sits in Users again, below Three.
    const names = async () => page.locator('.vq-tree-row .vq-tree-name').allTextContents();
    await expect.poll(names).toEqual(['API', 'Users', 'Three', 'Two', 'Orders', 'One']);
  });

  it('copies a folder with Mod+C and pastes it into a folder of another project with Mod+V', async () => {
    const page = fixture.session.page;
    const ids: Record<string, number> = {};
    await openWorkspace((workspaceId) => {
      const source = fixture.service.store.createProject(workspaceId, { name: 'Source' });
      const target = fixture.service.store.createProject(workspaceId, { name: 'Target' });
      const auth = fixture.service.store.createFolder(source.id, null, 'Auth');
      fixture.service.store.createRequest(auth.id, { name: 'Login' });
      ids.inbox = fixture.service.store.createFolder(target.id, null, 'Inbox').id;
      ids.target = target.id;
    });
    for (const name of ['Source', 'Target', 'Auth']) await row(page, name).click();
    await page.keyboard.press('Control+c');
    await page.getByText('Folder copied').waitFor();
    await row(page, 'Inbox').click();
    await page.keyboard.press('Control+v');
    await page.getByText('Pasted').waitFor();

    const copies = () =>
      fixture.service.store.foldersIn(ids.target!, ids.inbox!).map((folder) => [folder.name, requestsOf(folder.id)]);
    await expect.poll(copies).toEqual([['Auth Copy', ['Login']]]);
    await row(page, 'Inbox').click();
    await row(page, 'Auth Copy').waitFor();

    // Pasting the folder into itself makes one copy inside it.
    await row(page, 'Auth').click();
    await page.keyboard.press('Control+c');
    await chooseFromMenu(page, 'Auth', 'Paste');
    await page.getByText('Pasted').last().waitFor();
    const auth = [...fixture.service.store.folders.values()].find((folder) => folder.name === 'Auth')!;
    await expect.poll(() => fixture.service.store.foldersIn(auth.project_id, auth.id).map((folder) => folder.name)).toEqual([
      'Auth Copy',
    ]);
  });
});
