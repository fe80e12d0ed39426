import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { useWorkspacePageFixture } from './workspacePageFixture';

const fixture = useWorkspacePageFixture({ browserPerTest: false });
const { newMember, shot } = fixture;

/** A browser signed in as the member, on the workspace page. */
async function openAs(token: string, workspaceId?: number): Promise<Page> {
  const { page } = await fixture.openBrowser();
  await fixture.signIn(token, page);
  await page.goto(workspaceId === undefined ? fixture.server.url : `${fixture.server.url}?workspace=${workspaceId}`);
  await page.locator('.vq-app-header').waitFor();
  await page.getByText('Workspace overview').waitFor();
  return page;
}

const switcherTrigger = (page: Page) => page.locator('[data-tour="workspace-switcher"] .vq-ws-trigger');
const activeWorkspaceName = (page: Page) => switcherTrigger(page).locator('.vq-ws-trigger__name');
const urlWorkspace = (page: Page) => new URL(page.url()).searchParams.get('workspace');

async function openSwitcher(page: Page) {
  await switcherTrigger(page).click();
  await page.getByRole('button', { name: 'Create new workspace' }).waitFor();
}

async function promptAndSubmit(page: Page, name: string, submit: string) {
  const dialog = page.getByRole('dialog');
  await dialog.getByRole('textbox').fill(name);
  await dialog.getByRole('button', { name: submit, exact: true }).click();
}

async function rowAction(page: Page, label: string) {
  await openSwitcher(page);
  const button = page.getByRole('button', { name: label, exact: true });
  await button.locator('xpath=ancestor::div[contains(@class,"vq-ws-row")]').hover();
  await button.click();
}

describe('workspace switcher', () => {
  it('creates, renames, switches and deletes; a refused create keeps the name; deleting the last own one falls to an invited one', async () => {
    const owner = newMember();
    const other = newMember();
    const shared = fixture.service.store.createWorkspace(other.member.id, 'Shared Space');
    const invitationId = fixture.service.store.nextId('invitation');
    fixture.service.store.invitations.set(invitationId, {
      id: invitationId, workspace_id: shared.id, mobile: owner.mobile, status: 'accepted', created_at: fixture.service.store.now(),
    });
    const page = await openAs(owner.token, owner.workspaceId);
    const ownName = fixture.service.store.workspaces.get(owner.workspaceId)!.name as string;
    await expect.poll(() => activeWorkspaceName(page).textContent()).toBe(ownName);

    await openSwitcher(page);
    await page.getByText('Your workspaces').waitFor();
    await page.getByText('Invited', { exact: true }).first().waitFor();
    await expect(page.getByRole('button', { name: 'Rename Shared Space' }).count()).resolves.toBe(0);
    await shot('switcher-open', page);

    await page.getByRole('button', { name: 'Create new workspace' }).click();
    await promptAndSubmit(page, '  Team Alpha  ', 'Create');
    await page.getByText('Workspace created').waitFor();
    await page.getByRole('dialog').waitFor({ state: 'detached' });
    const created = [...fixture.service.store.workspaces.values()].find((w) => w.name === 'Team Alpha')!;
    expect(created.owner_id).toBe(owner.member.id);
    expect(urlWorkspace(page)).toBe(String(owner.workspaceId));

    fixture.service.addRule({ method: 'POST', path: '^/workspaces$', status: 422, body: { status: false, message: 'That name is taken.' }, times: 1 });
    await openSwitcher(page);
    await page.getByRole('button', { name: 'Create new workspace' }).click();
    await promptAndSubmit(page, 'Refused Name', 'Create');
    await page.getByText('That name is taken.').waitFor();
    await expect(page.getByRole('dialog').getByRole('textbox').inputValue()).resolves.toBe('Refused Name');
    await page.getByRole('dialog').getByRole('button', { name: 'Cancel' }).click();
    await page.getByRole('dialog').waitFor({ state: 'detached' });

    await rowAction(page, 'Rename Team Alpha');
    await promptAndSubmit(page, 'Team Beta', 'Save');
    await page.getByText('Workspace renamed').waitFor();
    await expect.poll(() => created.name).toBe('Team Beta');

    await openSwitcher(page);
    await page.getByRole('button', { name: /Team Beta/ }).first().click();
    await expect.poll(() => urlWorkspace(page)).toBe(String(created.id));
    await expect.poll(() => activeWorkspaceName(page).textContent()).toBe('Team Beta');
    await expect.poll(() => page.locator('.vq-ws-trigger .vq-ws-initials').textContent()).toBe('TB');

    // Deleting the active workspace moves to the first other own one.
    await rowAction(page, 'Delete Team Beta');
    await page.getByText('Delete workspace "Team Beta"? This cannot be undone.').waitFor();
    await shot('switcher-delete', page);
    await page.getByRole('dialog').getByRole('button', { name: 'Delete', exact: true }).click();
    await page.getByText('Workspace deleted').waitFor();
    await expect.poll(() => urlWorkspace(page)).toBe(String(owner.workspaceId));
    expect(fixture.service.store.workspaces.has(created.id)).toBe(false);

    // With only an invited workspace left, the first of the list becomes active.
    await rowAction(page, `Delete ${ownName}`);
    await page.getByRole('dialog').getByRole('button', { name: 'Delete', exact: true }).click();
    await expect.poll(() => urlWorkspace(page)).toBe(String(shared.id));
    await expect.poll(() => activeWorkspaceName(page).textContent()).toBe('Shared Space');
    await page.locator('.vq-invited-chip').waitFor();
    await expect(page.getByRole('button', { name: 'Invite to workspace' }).isDisabled()).resolves.toBe(true);
    await expect(page.getByRole('button', { name: 'Auto request all endpoints' }).isEnabled()).resolves.toBe(true);
    await shot('header-invited', page);
  }, 300_000);
});

describe('members and invitations', () => {
  it('invites a member by number; the member accepts in the inbox and finds the workspace under Invited', async () => {
    const owner = newMember();
    const guest = newMember();
    const ownName = fixture.service.store.workspaces.get(owner.workspaceId)!.name as string;
    const ownerPage = await openAs(owner.token, owner.workspaceId);

    await ownerPage.getByRole('button', { name: 'Invite to workspace' }).click();
    const dialog = ownerPage.getByRole('dialog');
    await dialog.getByText(`Workspace · ${ownName}`).waitFor();
    await dialog.getByText('No invitations yet').waitFor();
    await dialog.getByRole('button', { name: 'Invite' }).click();
    await ownerPage.getByText('Mobile number is required').waitFor();
    // A text that is no number is refused with the service's word, and nothing is listed.
    await dialog.getByPlaceholder('09xxxxxxxxx').fill('hello world');
    await dialog.getByPlaceholder('09xxxxxxxxx').press('Enter');
    await ownerPage.getByText('Enter a mobile number of at least 10 digits.').waitFor();
    await shot('invite-refused', ownerPage);
    await expect(dialog.getByPlaceholder('09xxxxxxxxx').inputValue()).resolves.toBe('hello world');
    await dialog.getByText('No invitations yet').waitFor();
    await dialog.getByPlaceholder('09xxxxxxxxx').fill(guest.mobile);
    await dialog.getByPlaceholder('09xxxxxxxxx').press('Enter');
    await ownerPage.getByText('Invitation sent').waitFor();
    await dialog.locator('.vq-invite__row', { hasText: 'pending' }).waitFor();
    await expect(dialog.getByPlaceholder('09xxxxxxxxx').inputValue()).resolves.toBe('');
    await shot('invite-dialog', ownerPage);

    const guestPage = await openAs(guest.token, guest.workspaceId);
    const bell = guestPage.getByRole('button', { name: 'Invitations' });
    await expect.poll(() => guestPage.locator('.mantine-Indicator-indicator').textContent()).toBe('1');
    await bell.click();
    const row = guestPage.locator('.vq-inbox__row', { hasText: `Invitation to join ${ownName}` });
    await row.waitFor();
    await shot('inbox-open', guestPage);
    await row.getByRole('button', { name: 'Accept' }).click();
    await guestPage.getByText('Invitation accepted').waitFor();
    await row.getByText('accepted').waitFor();
    await guestPage.locator('.mantine-Popover-overlay').click({ position: { x: 600, y: 600 } });
    await guestPage.locator('.vq-inbox').waitFor({ state: 'detached' });

    await openSwitcher(guestPage);
    await guestPage.getByText('Invited', { exact: true }).first().waitFor();
    await guestPage.locator('.vq-ws-row', { hasText: ownName }).locator('.vq-ws-tag').waitFor();

    // The owner sees the member as accepted once the list is read again.
    await ownerPage.getByRole('button', { name: 'Close', exact: true }).first().click();
    await ownerPage.getByRole('button', { name: 'Invite to workspace' }).click();
    await ownerPage.getByRole('dialog').locator('.vq-invite__row', { hasText: 'accepted' }).waitFor();
  });
});

describe('settings dialog', () => {
  it('keeps the proxy switches, the log time zone and the theme across a reload and reopens on Appearance', async () => {
    const member = newMember();
    const page = await openAs(member.token, member.workspaceId);
    await page.locator('.vq-realtime-chip--live').waitFor();
    await shot('header', page);

    await page.getByRole('button', { name: 'Account' }).click();
    await page.getByRole('button', { name: 'Log out' }).waitFor();
    await shot('account-menu', page);
    await page.getByRole('button', { name: 'Settings' }).click();
    const dialog = page.getByRole('dialog', { name: 'Settings' });
    await dialog.waitFor();
    await page.getByRole('button', { name: 'Log out' }).waitFor({ state: 'detached' });

    await dialog.getByRole('tab', { name: 'Network' }).click();
    await dialog.getByRole('switch', { name: 'Use system proxy for requests' }).check({ force: true });
    await dialog.getByRole('tab', { name: 'Request logs' }).click();
    await dialog.getByText('Request logs are available in the desktop app.').waitFor();
    await dialog.locator('input[aria-label="Log timezone"]').click();
    await page.getByRole('option', { name: 'Tokyo' }).click();
    await dialog.getByRole('tab', { name: 'Appearance' }).click();
    await dialog.getByRole('button', { name: /Vorq Light/ }).click();
    await expect.poll(() => page.evaluate(() => document.documentElement.classList.contains('dark'))).toBe(false);
    await shot('settings-appearance', page);

    await page.reload();
    await page.locator('.vq-app-header').waitFor();
    expect(await page.evaluate(() => document.documentElement.classList.contains('dark'))).toBe(false);
    await page.getByRole('button', { name: 'Account' }).click();
    await page.getByRole('button', { name: 'Settings' }).click();
    await dialog.waitFor();
    await expect(dialog.getByRole('tab', { name: 'Appearance' }).getAttribute('aria-selected')).resolves.toBe('true');
    await dialog.getByText('Light', { exact: true }).waitFor();
    await expect(dialog.getByRole('button', { name: /Vorq Light/ }).getAttribute('aria-pressed')).resolves.toBe('true');
    await dialog.getByRole('tab', { name: 'Network' }).click();
    await expect(dialog.getByRole('switch', { name: 'Use system proxy for requests' }).isChecked()).resolves.toBe(true);
    await expect(dialog.getByRole('switch', { name: 'Use system proxy for app' }).isChecked()).resolves.toBe(false);
    await dialog.getByRole('tab', { name: 'Request logs' }).click();
    await expect(dialog.locator('input[aria-label="Log timezone"]').inputValue()).resolves.toBe('Tokyo');
    await shot('settings-logs', page);

    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Account' }).click();
    await page.getByRole('button', { name: 'Log out' }).click();
    await expect.poll(() => new URL(page.url()).pathname).toBe('/login');
  });
});
