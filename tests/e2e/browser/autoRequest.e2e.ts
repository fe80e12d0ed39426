import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startEchoServer, type EchoServer } from '../fixtures/echoServer.mjs';
import { useWorkspacePageFixture } from './workspacePageFixture';

const fixture = useWorkspacePageFixture();
const { shot, openWorkspace } = fixture;

let echo: EchoServer;
beforeAll(async () => {
  echo = await startEchoServer();
});
afterAll(async () => {
  await echo?.close();
});

/** The newest member's workspace gets two projects; "Runner" holds five requests, the third held by the echo. */
function seedProjects() {
  const { store } = fixture.service;
  const workspaceId = [...store.workspaces.values()].at(-1)!.id as number;
  const runner = store.createProject(workspaceId, { name: 'Runner' });
  store.createEnvironment(runner.id, { name: 'host', value: echo.base });
  store.createEnvironment(runner.id, { name: 'token', value: 'runner-token' });
  const off = store.createEnvironment(runner.id, { name: 'tag', value: 'switched-off' });
  const other = store.createProject(workspaceId, { name: 'Other' });
  store.createEnvironment(other.id, { name: 'token', value: 'other-secret' });
  store.createEnvironment(other.id, { name: 'tag', value: 'other-tag' });
  const folder = store.createFolder(runner.id, null, 'Calls');
  const bearer = { auth_type: 'bearer_token', auth: '{"token":"{{token}}"}' };
  store.createRequest(folder.id, { name: 'One', method: 'GET', url: '{{host}}/one?tag={{tag}}', params: [{ key: 'tag', value: '{{tag}}' }], order: 1, ...bearer });
  store.createRequest(folder.id, { name: 'Two', method: 'POST', url: '{{host}}/two', order: 2, body_type: 'json', body: '{"n": 2}', ...bearer });
  store.createRequest(folder.id, { name: 'Three', method: 'GET', url: '{{host}}/hold', order: 3, ...bearer });
  store.createRequest(folder.id, { name: 'Four', method: 'GET', url: '{{host}}/four', order: 4, ...bearer });
  store.createRequest(folder.id, { name: 'Five', method: 'DELETE', url: '{{host}}/five', order: 5, ...bearer });
  return { workspaceId, runnerId: runner.id as number, offId: off.id as number };
}

const row = (page: Page, name: string) => page.locator('.vq-run-row', { has: page.locator('.vq-run-name', { hasText: new RegExp(`^${name}$`) }) });
const chips = (page: Page) => page.locator('.vq-run-row .vq-run-chip').allTextContents();

async function openRunner(page: Page) {
  await page.getByRole('button', { name: 'Auto request all endpoints' }).click();
  await page.getByText('Run project endpoints').waitFor();
}

async function pickProject(page: Page, name: string) {
  await page.getByRole('combobox', { name: 'Project' }).click();
  await page.getByRole('option', { name }).click();
}

describe('auto request runner', () => {
  it('runs five requests, stops during the third, saves examples and keeps the results across a reload', async () => {
    const { page } = fixture.session;
    await openWorkspace();
    const { workspaceId, runnerId, offId } = seedProjects();
    await page.evaluate(
      (disabled) => localStorage.setItem('vorq-project-env-disabled-v1', disabled),
      JSON.stringify({ [workspaceId]: { [runnerId]: [offId] } }),
    );
    await page.reload();
    await page.locator('.vq-workspace-toolbar').waitFor();

    await openRunner(page);
    await pickProject(page, 'Other');
    await page.getByText('No requests in this project.').waitFor();
    await pickProject(page, 'Runner');
    await row(page, 'Five').waitFor();
    expect(await chips(page)).toEqual(['idle', 'idle', 'idle', 'idle', 'idle']);

    await page.getByRole('button', { name: 'Run all' }).click();
    await echo.arrival('/hold');
    await page.getByRole('button', { name: 'Running…' }).waitFor();
    expect(await row(page, 'Three').locator('.vq-run-chip').textContent()).toBe('running');
    await shot('auto-request-running');
    await page.getByRole('button', { name: 'Stop' }).click();
    echo.release();
    await page.getByText('Auto request run finished').waitFor();
    await page.getByRole('button', { name: 'Run all' }).waitFor();

    expect(await chips(page)).toEqual(['200', '200', '200', 'skipped', 'skipped']);
    expect(await row(page, 'Four').locator('.vq-run-message').textContent()).toBe('Cancelled');
    expect(await page.getByText('5/5 completed').count()).toBe(1);
    expect(echo.seen.map((entry) => [entry.method, entry.url, entry.authorization])).toEqual([
      ['GET', '/one?tag=%7B%7Btag%7D%7D', 'Bearer runner-token'],
      ['POST', '/two', 'Bearer runner-token'],
      ['GET', '/hold', 'Bearer runner-token'],
    ]);
    await shot('auto-request-done');
    const examples = () =>
      [...fixture.service.store.examples.values()].map((example) => example.name as string).filter((name) => / — /.test(name)).sort();
    await expect.poll(examples).toEqual(['One — 200', 'Three — 200', 'Two — 200']);

    // The reload comes up dark, for a look at the stored results in the other scheme.
    await page.emulateMedia({ colorScheme: 'dark' });
    await page.reload();
    await page.locator('.vq-workspace-toolbar').waitFor();
    await openRunner(page);
    await pickProject(page, 'Runner');
    await expect.poll(() => chips(page)).toEqual(['200', '200', '200', 'skipped', 'skipped']);
    expect(fixture.session.blocked).toEqual([]);
    await shot('auto-request-dark');
  });
});
