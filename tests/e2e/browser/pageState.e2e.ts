/**
 * What the member sees stays what they worked on: the tabs come back after a
 * reload and after signing in again (to the same member only), the
 * session-ended notice stands above any open dialog, a delete asks once and
 * runs once, the tree's search belongs to its workspace, and a step back in
 * history never leaves the page. Screenshots of the notice over a dialog in
 * both themes when VORQ_E2E_SCREENSHOTS names a folder.
 */
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { installBridgeStandIn } from './desktopBridgeStandIn.mjs';
import { useWorkspacePageFixture } from './workspacePageFixture';

const fixture = useWorkspacePageFixture();

let mobileSeq = 0;
const newMobile = () => `0912900${String(++mobileSeq).padStart(4, '0')}`;

/** A member whose own workspace holds "Payments" › "Checkout" with two saved requests. */
function memberWithRequests(mobile = newMobile()) {
  const { service } = fixture;
  const { member, token } = service.createSession(mobile);
  const workspace = [...service.store.workspaces.values()].find((candidate) => candidate.owner_id === member.id)!;
  const project = service.store.createProject(workspace.id, { name: 'Payments' });
  const folder = service.store.createFolder(project.id, null, 'Checkout');
  const list = service.store.createRequest(folder.id, { name: 'List orders', url: 'http://127.0.0.1:9/orders' });
  const refund = service.store.createRequest(folder.id, { name: 'Refund order', url: 'http://127.0.0.1:9/refund' });
  return { mobile, member, token, workspace, project, folder, list, refund };
}

/** Opens the page signed in with `token`; a reload keeps what the page stored since. */
async function openSignedIn(token: string, storage: Record<string, string> = {}) {
  const { page } = fixture.session;
  await page.addInitScript((entries) => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, { memberSession: JSON.stringify({ member_token: token }), ...storage });
  await page.goto(fixture.server.url);
  await page.locator('.vq-workspace-toolbar').waitFor();
  return page;
}

const row = (page: Page, name: string) => page.locator('.vq-tree-row', { hasText: name });
const tabTitles = (page: Page) => page.getByRole('tablist').locator('.vq-tab__title').allTextContents();

async function openRequest(page: Page, name: string) {
  if (!(await row(page, 'Checkout').isVisible())) await row(page, 'Payments').click();
  if (!(await row(page, name).isVisible())) await row(page, 'Checkout').click();
  await row(page, name).click();
  await page.getByLabel('URL').waitFor();
}

/** Signs in through the sign-in page with the code the service sent. */
async function signInAs(page: Page, mobile: string) {
  await page.getByLabel('Phone number').fill(mobile);
  await page.getByRole('button', { name: 'Send verification code' }).click();
  await page.getByRole('button', { name: 'Verify & continue' }).waitFor();
  await page.keyboard.type(fixture.service.codeFor(mobile)!);
  await page.getByRole('button', { name: 'Verify & continue' }).click();
}

/** The service forgets the token; the page's next call to it ends the session. */
async function endSessionWithDialogOpen(page: Page, token: string) {
  await page.locator('[data-tour="new-project-btn"]').click();
  const prompt = page.getByRole('dialog', { name: 'New project' });
  await prompt.getByRole('textbox').fill('Ledger');
  fixture.service.store.tokens.delete(token);
  await prompt.getByRole('button', { name: 'Create project' }).click();
  await page.getByRole('heading', { name: 'Your session has ended' }).waitFor();
}

describe('session-ended notice', () => {
  it.each(['light', 'dark'])('stands above a dialog that was open, and takes the page with its dialogs down (%s)', async (theme) => {
    const { token } = memberWithRequests();
    const page = await openSignedIn(token, { 'vorq-theme': theme });
    const calls: string[] = [];
    page.on('request', (request) => {
      if (request.url().startsWith(fixture.service.apiBaseUrl) && request.method() === 'POST') calls.push(request.url());
    });
    await endSessionWithDialogOpen(page, token);
    const callsAtNotice = calls.length;
    const signInAgain = page.getByRole('button', { name: 'Sign in again' });
    await signInAgain.waitFor();
    await page.waitForFunction(() => document.getAnimations().every((animation) => animation.playState !== 'running'));
    await fixture.shot(`session-notice-over-dialog-${theme}`);

    // Only the notice is left, and it is what a click on its button reaches.
    await expect.poll(() => page.getByRole('dialog').count()).toBe(1);
    await expect(page.getByRole('button', { name: 'Create project' }).count()).resolves.toBe(0);
    const box = (await signInAgain.boundingBox())!;
    const topmost = await page.evaluate(
      ([x, y]) => document.elementFromPoint(x!, y!)?.closest('button')?.textContent ?? null,
      [box.x + box.width / 2, box.y + box.height / 2],
    );
    expect(topmost).toBe('Sign in again');
    expect(calls).toHaveLength(callsAtNotice);

    await signInAgain.click();
    await expect.poll(() => new URL(page.url()).pathname).toBe('/login');
  });
});

describe('delete confirmation', () => {
  it('Enter on Cancel cancels; a double Enter on Delete deletes once', async () => {
    const { token, list } = memberWithRequests();
    const page = await openSignedIn(token);
    const deletes: string[] = [];
    page.on('request', (request) => {
      if (request.method() === 'DELETE') deletes.push(request.url());
    });
    await openRequest(page, 'List orders');
    await row(page, 'List orders').click();

    await page.keyboard.press('Delete');
    const dialog = page.getByRole('dialog');
    await expect.poll(() => dialog.getByRole('button', { name: 'Delete' }).evaluate((button) => button === document.activeElement)).toBe(true);
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');
    await expect.poll(() => dialog.count()).toBe(0);
    expect(deletes).toEqual([]);
    expect(fixture.service.store.requests.has(list.id)).toBe(true);

    // A slow delete: the second Enter arrives while the first still runs.
    fixture.service.addRule({ method: 'DELETE', path: '^/folder/\\d+/requests/', delayMs: 800 });
    await row(page, 'List orders').click();
    await page.keyboard.press('Delete');
    await dialog.getByRole('button', { name: 'Delete' }).waitFor();
    await expect.poll(() => dialog.getByRole('button', { name: 'Delete' }).evaluate((button) => button === document.activeElement)).toBe(true);
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await expect.poll(() => dialog.count()).toBe(0);
    await expect.poll(() => row(page, 'List orders').count()).toBe(0);
    expect(deletes).toHaveLength(1);
    expect(fixture.service.store.requests.has(list.id)).toBe(false);
    fixture.service.clearRules();
  });
});

describe('open tabs', () => {
  it('come back after a reload, before anything is clicked', async () => {
    const { token } = memberWithRequests();
    const page = await openSignedIn(token);
    await openRequest(page, 'List orders');
    await openRequest(page, 'Refund order');
    await expect.poll(() => tabTitles(page)).toEqual(['List orders', 'Refund order']);

    await page.reload();
    await page.locator('.vq-workspace-toolbar').waitFor();
    await expect.poll(() => tabTitles(page)).toEqual(['List orders', 'Refund order']);
    await expect.poll(() => page.getByLabel('URL').inputValue()).toBe('http://127.0.0.1:9/refund');
  });

  it.each([
    ['the same member', true],
    ['another member of the same workspace', false],
  ])('after the session ended, %s signing in again: tabs and unsaved edits kept = %s', async (_case, sameMember) => {
    const first = memberWithRequests();
    const { service } = fixture;
    const otherMobile = newMobile();
    const other = service.createSession(otherMobile).member;
    // The other member only shares the first member's workspace, so it opens at once.
    for (const workspace of [...service.store.workspaces.values()]) {
      if (workspace.owner_id === other.id) service.store.workspaces.delete(workspace.id);
    }
    const invitationId = service.store.nextId('invitation');
    service.store.invitations.set(invitationId, {
      id: invitationId,
      workspace_id: first.workspace.id,
      mobile: otherMobile,
      status: 'accepted',
      created_at: service.store.now(),
    });

    const page = await openSignedIn(first.token);
    await openRequest(page, 'Refund order');
    await openRequest(page, 'List orders');
    await page.getByLabel('URL').fill('http://127.0.0.1:9/orders?unsaved=1');
    await page.getByLabel('URL').press('Escape');
    // An unsaved variable of the project, left in the manager.
    await page.locator('[data-tour="environments-btn"]').click();
    await page.getByRole('button', { name: 'Add variable' }).first().click();
    await page.getByLabel('New variable name').fill('secret');
    await page.getByLabel('New variable value').fill('first member only');
    await page.getByRole('tablist').getByText('List orders').click();
    await endSessionWithDialogOpen(page, first.token);
    await page.getByRole('button', { name: 'Sign in again' }).click();
    await signInAs(page, sameMember ? first.mobile : otherMobile);
    await page.locator('.vq-workspace-toolbar').waitFor();
    await row(page, 'Payments').waitFor();

    if (sameMember) {
      await expect.poll(() => tabTitles(page)).toEqual(['Refund order', 'List orders']);
      await expect.poll(() => page.getByLabel('URL').inputValue()).toBe('http://127.0.0.1:9/orders?unsaved=1');
    } else {
      await expect.poll(() => tabTitles(page)).toEqual([]);
      await openRequest(page, 'List orders');
      await expect.poll(() => page.getByLabel('URL').inputValue()).toBe('http://127.0.0.1:9/orders');
      await expect.poll(() => tabTitles(page)).toEqual(['List orders']);
    }
    await page.locator('[data-tour="environments-btn"]').click();
    await page.getByText('Current Value').waitFor();
    const newVariable = page.getByLabel('New variable value');
    if (sameMember) await expect.poll(() => newVariable.inputValue()).toBe('first member only');
    else expect(await newVariable.count()).toBe(0);
  });
});

describe('tree search', () => {
  it('starts empty in each workspace', async () => {
    const { token, member } = memberWithRequests();
    const second = fixture.service.store.createWorkspace(member.id, 'Side work');
    fixture.service.store.createProject(second.id, { name: 'Billing' });
    const page = await openSignedIn(token);
    const search = page.getByRole('searchbox', { name: 'Search collection' });
    await search.fill('orders');
    await row(page, 'Payments').waitFor();

    const url = new URL(page.url());
    url.searchParams.set('workspace', String(second.id));
    await page.evaluate((next) => {
      history.pushState(null, '', next);
      dispatchEvent(new PopStateEvent('popstate'));
    }, url.toString());
    await row(page, 'Billing').waitFor();
    expect(await search.inputValue()).toBe('');
    await expect(page.getByText('No matches in this workspace.').count()).resolves.toBe(0);
  });
});

describe('history', () => {
  it('a step back inside the desktop page keeps a signed-in member on the workspace page', async () => {
    const { mobile } = memberWithRequests();
    const { page } = fixture.session;
    await installBridgeStandIn(page);
    await page.goto(`${fixture.server.url}login`);
    await signInAs(page, mobile);
    await page.locator('.vq-workspace-toolbar').waitFor();
    await openRequest(page, 'List orders');
    const before = page.url();
    await page.evaluate(() => {
      (window as unknown as { signInShown: boolean }).signInShown = false;
      new MutationObserver(() => {
        if (document.querySelector('.vq-signin-page')) (window as unknown as { signInShown: boolean }).signInShown = true;
      }).observe(document.body, { childList: true, subtree: true });
    });

    await page.evaluate(() => history.back());
    await page.waitForTimeout(300);
    await page.evaluate(() => history.back());
    await page.waitForTimeout(300);
    expect(page.url()).toBe(before);
    expect(await page.evaluate(() => (window as unknown as { signInShown: boolean }).signInShown)).toBe(false);
    await expect.poll(() => tabTitles(page)).toEqual(['List orders']);
  });
});
