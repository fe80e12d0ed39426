/**
 * Two members signed in at once in two browsers: what one changes shows in
 * the other's tree and open tabs without a reload, through the stand-in's
 * realtime endpoint; a dropped socket recovers the changes it missed; a
 * revoked member's open page ends its access without a reload.
 */
import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { useWorkspacePageFixture } from './workspacePageFixture';

const fixture = useWorkspacePageFixture({ browserPerTest: false });

const row = (page: Page, name: string): Locator =>
  page.locator('.vq-tree-row', { has: page.locator('.vq-tree-name', { hasText: new RegExp(`^${name}$`) }) });

/** The tree's names in the order they are shown. */
const treeNames = (page: Page) => page.locator('.vq-tree-row .vq-tree-name').allTextContents();

/** The names shown right after `name`, up to the next name of `stopAt`. */
async function namesAfter(page: Page, name: string, stopAt: readonly string[]) {
  const names = await treeNames(page);
  const rest = names.slice(names.indexOf(name) + 1);
  const end = rest.findIndex((candidate) => stopAt.includes(candidate));
  return end < 0 ? rest : rest.slice(0, end);
}

async function openAs(token: string, workspaceId: number): Promise<Page> {
  const { page } = await fixture.openBrowser();
  await fixture.signIn(token, page);
  await page.goto(`${fixture.server.url}?workspace=${workspaceId}`);
  return page;
}

/** A workspace owned by one member and shared with another, seeded with a project and two folders. */
function sharedWorkspace() {
  const owner = fixture.newMember();
  const guest = fixture.newMember();
  const { store } = fixture.service;
  const { workspaceId } = owner;
  const invitationId = store.nextId('invitation');
  store.invitations.set(invitationId, {
    id: invitationId,
    workspace_id: workspaceId,
    mobile: guest.member.mobile,
    status: 'accepted',
    created_at: store.now(),
  });
  const project = store.createProject(workspaceId, { name: 'API' });
  const users = store.createFolder(project.id, null, 'Users');
  const orders = store.createFolder(project.id, null, 'Orders');
  const requests = Object.fromEntries(
    ['List users', 'Get user', 'Alpha', 'Beta', 'Gamma'].map((name) => [name, store.createRequest(users.id, { name, method: 'GET', url: 'http://x/v1' })]),
  );
  return { owner, guest, workspaceId, invitationId, users, orders, requests };
}

async function callAs(token: string, method: string, path: string, body?: unknown) {
  const response = await fetch(`${fixture.service.apiBaseUrl}${path}`, {
    method,
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  expect(response.status).toBe(200);
}

const subscribed = (channel: string) => fixture.service.realtime.sockets().filter((socket) => socket.channels.includes(channel)).length;

describe('realtime collaboration between two members', () => {
  it('shows one member\'s creates, renames, moves, reorders and deletes in the other\'s tree and clean tab, keeping a dirty tab\'s edits', async () => {
    const { owner, guest, workspaceId, users, orders, requests } = sharedWorkspace();
    const channel = `private-workspace.${workspaceId}`;
    const ownerPage = await openAs(owner.token, workspaceId);
    const guestPage = await openAs(guest.token, workspaceId);
    for (const page of [ownerPage, guestPage]) await row(page, 'API').waitFor();
    await expect.poll(() => subscribed(channel)).toBe(2);

    // The guest opens both folders and a request in a tab.
    await row(guestPage, 'API').click();
    await row(guestPage, 'Users').click();
    await row(guestPage, 'Orders').click();
    await row(guestPage, 'List users').click();
    const url = guestPage.getByRole('textbox', { name: 'URL' });
    await expect.poll(() => url.inputValue()).toBe('http://x/v1');

    // Create, through the owner's own page.
    await row(ownerPage, 'API').click({ button: 'right' });
    await ownerPage.getByRole('menuitem', { name: 'New Folder' }).click();
    await ownerPage.getByRole('dialog').getByRole('textbox').fill('Invoices');
    await ownerPage.getByRole('button', { name: 'Create folder' }).click();
    await row(guestPage, 'Invoices').waitFor();

    const owns = (method: string, path: string, body?: unknown) => callAs(owner.token, method, path, body);
    const stops = ['Users', 'Orders', 'Invoices'];

    await owns('PATCH', `/folder/${users.id}/requests/${requests['Get user']!.id}`, { name: 'Get one user' });
    await row(guestPage, 'Get one user').waitFor();

    await owns('PATCH', `/folder/${users.id}/requests/${requests['Get user']!.id}`, { folder_id: orders.id });
    await expect.poll(() => namesAfter(guestPage, 'Orders', stops)).toEqual(['Get one user']);

    const ids = (names: string[]) => names.map((name) => requests[name]!.id);
    await owns('PATCH', `/folder/${users.id}/requests/reorder`, { order: ids(['Gamma', 'Alpha', 'List users', 'Beta']) });
    await expect.poll(() => namesAfter(guestPage, 'Users', stops)).toEqual(['Gamma', 'Alpha', 'List users', 'Beta']);

    await owns('DELETE', `/folder/${users.id}/requests/${requests['Beta']!.id}`);
    await row(guestPage, 'Beta').waitFor({ state: 'detached' });

    // A clean tab takes the service's version; a dirty one keeps its edits, its title follows.
    const listUsers = `/folder/${users.id}/requests/${requests['List users']!.id}`;
    await owns('PATCH', listUsers, { url: 'http://x/v2' });
    await expect.poll(() => url.inputValue()).toBe('http://x/v2');
    await url.fill('http://mine');
    await owns('PATCH', listUsers, { url: 'http://x/v3', name: 'List all users' });
    await row(guestPage, 'List all users').waitFor();
    await guestPage.getByRole('tab', { name: /List all users/ }).waitFor();
    expect(await url.inputValue()).toBe('http://mine');
  });

  it('recovers a change made while the socket was down, and keeps a refused subscription\'s socket open', async () => {
    const { owner, guest, workspaceId, orders } = sharedWorkspace();
    const channel = `private-workspace.${workspaceId}`;
    const guestPage = await openAs(guest.token, workspaceId);
    await row(guestPage, 'API').waitFor();
    await expect.poll(() => subscribed(channel)).toBe(1);
    await row(guestPage, 'API').click();
    await row(guestPage, 'Orders').click();

    fixture.service.realtime.refuseUpgrades(true);
    fixture.service.realtime.dropConnections({ abrupt: true });
    await expect.poll(() => fixture.service.realtime.sockets().length).toBe(0);
    await callAs(owner.token, 'POST', `/folder/${orders.id}/requests`, { name: 'Made offline', method: 'GET' });
    fixture.service.realtime.refuseUpgrades(false);
    // The keeper reconnects with back-off; the reconnect fetches the tree again.
    await row(guestPage, 'Made offline').waitFor({ timeout: 45_000 });
    await expect.poll(() => subscribed(channel)).toBe(1);

    fixture.service.realtime.rejectSubscriptions(true);
    fixture.service.realtime.dropConnections();
    await expect.poll(() => fixture.service.realtime.sockets().filter((socket) => socket.channels.length === 0).length, { timeout: 45_000 }).toBe(1);
    const [refused] = fixture.service.realtime.sockets();
    // The socket stays open and answers the endpoint's heartbeat.
    fixture.service.realtime.inject({ event: 'pusher:ping', data: {} });
    await expect.poll(() => fixture.service.realtime.sockets().find((socket) => socket.socketId === refused!.socketId)?.pongs).toBe(1);
  });

  it('takes a revoked member\'s open page to "Access ended" at once, while the owner\'s page stays', async () => {
    const { owner, guest, workspaceId, invitationId } = sharedWorkspace();
    const channel = `private-workspace.${workspaceId}`;
    const ownerPage = await openAs(owner.token, workspaceId);
    const guestPage = await openAs(guest.token, workspaceId);
    for (const page of [ownerPage, guestPage]) await row(page, 'API').waitFor();
    await expect.poll(() => subscribed(channel)).toBe(2);

    await ownerPage.getByRole('button', { name: 'Invite to workspace' }).click();
    await ownerPage.getByRole('dialog').locator('.vq-invite__row', { hasText: 'accepted' }).getByRole('button', { name: 'Cancel invitation' }).click();
    await ownerPage.getByRole('button', { name: 'Revoke access' }).click();
    await ownerPage.getByText('Access revoked').waitFor();

    await guestPage.getByText('Access ended').waitFor({ timeout: 15_000 });
    await guestPage.getByRole('button', { name: 'Refresh access' }).waitFor();
    await row(guestPage, 'API').waitFor({ state: 'detached' });
    await fixture.shot('access-ended', guestPage);
    // Nothing of the workspace reaches the revoked member any more; the owner's page keeps its channel.
    await expect.poll(() => subscribed(channel)).toBe(1);
    expect(fixture.service.store.invitations.has(invitationId)).toBe(false);
    await row(ownerPage, 'API').waitFor();
  });
});

describe('a member\'s own change coming back on the channel', () => {
  it('shows a variable added in the environment manager once, when its echo is in before the create has answered', async () => {
    const { owner, workspaceId } = sharedWorkspace();
    const page = await openAs(owner.token, workspaceId);
    await row(page, 'API').waitFor();
    await expect.poll(() => subscribed(`private-workspace.${workspaceId}`)).toBe(1);
    // A request in a tab names the project whose variables the manager shows.
    for (const name of ['API', 'Users', 'List users']) await row(page, name).click();
    await page.locator('[data-tour="environments-btn"]').click();
    const panel = page.getByRole('region', { name: 'Environments', exact: true });
    await panel.getByText('No variables yet').waitFor();
    const shownNames = () => panel.getByLabel('Variable name', { exact: true }).evaluateAll((inputs) => inputs.map((input) => (input as HTMLInputElement).value));

    // The create's answer is held back until its echo on the channel is
    // shown: the order in which the race was seen.
    let echoShown: (() => Promise<unknown>) | null = null;
    await page.route('**/project/*/environments', async (route) => {
      const answer = await route.fetch();
      await echoShown?.();
      await route.fulfill({ response: answer });
    });

    const added: Array<[string, string]> = [['user', 'Bob & Co'], ['token', 't-1']];
    for (const [index, [name, value]] of added.entries()) {
      const names = added.slice(0, index + 1).map(([shown]) => shown);
      echoShown = () => expect.poll(shownNames).toEqual(names);
      await panel.getByRole('button', { name: 'Add variable' }).click();
      await panel.getByLabel('New variable name').click();
      await page.keyboard.type(name);
      await page.keyboard.press('Tab');
      await page.keyboard.type(value);
      await page.keyboard.press('Enter');
      // The new-variable row closes once the create has answered.
      await panel.getByLabel('New variable name').waitFor({ state: 'detached' });
      expect(await shownNames()).toEqual(names);
      await panel.getByText(`API · ${names.length} ${names.length === 1 ? 'variable' : 'variables'}`).waitFor();
      await expect(page.locator('.vq-toolbar-badge').textContent()).resolves.toBe(String(names.length));
    }
    const { store } = fixture.service;
    const held = [...store.environments.values()].filter((variable) => store.workspaceOf('environment', variable.id) === workspaceId);
    expect(held.map((variable) => [variable.name, variable.value])).toEqual(added);
  });
});
