import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { VorqService } from '../../vorq-service/server.mjs';
import { startTargetServer, type TargetServer } from '../fixtures/targetServer';
import { DesktopApp } from './harness';
import { startServiceForApp } from './service';

const CODE = '246802';
const MOBILE = '09125557777';

describe('the main road in the real window', () => {
  let service: VorqService;
  let target: TargetServer;
  let app: DesktopApp;

  beforeAll(async () => {
    service = await startServiceForApp({ signInCode: CODE });
    target = await startTargetServer();
    // A returning member whose project holds a variable pointing at the target.
    const { member } = service.createSession(MOBILE);
    const workspace = [...service.store.workspaces.values()].find((candidate) => candidate.owner_id === member.id)!;
    const project = service.store.createProject(workspace.id, { name: 'Payments' });
    service.store.createEnvironment(project.id, { name: 'base', value: target.base });
    const folder = service.store.createFolder(project.id, null, 'Orders');
    service.store.createRequest(folder.id, {
      name: 'List orders',
      url: '{{base}}/echo?page=2',
      params: JSON.stringify([{ key: 'page', value: '2', disabled: false, order: 1, status: 1 }]),
    });
    app = await DesktopApp.launch();
  });
  afterAll(async () => {
    await app?.quit();
    await target?.close();
    await service?.close();
  });

  it('signs in, opens a request from the tree, sends it and shows the answer', async () => {
    await app.waitFor(() => location.pathname === '/login');
    await app.typeInto('input[aria-label="Phone number"]', MOBILE);
    await app.clickText('button', 'Send verification code');
    await app.waitFor(() => document.body.innerText.includes('Enter the 6-digit code'));
    await app.typeIntoFocused(CODE);
    await app.clickText('button', 'Verify & continue');

    // The workspace page with the member's tree.
    await app.waitFor(() => location.pathname === '/' && document.querySelector('.vq-workspace-toolbar__name')?.textContent === 'My Workspace');
    await app.clickText('.vq-tree-row', 'Payments');
    await app.clickText('.vq-tree-row', 'Orders');
    await app.waitFor(() => [...document.querySelectorAll('.vq-tree-row')].some((row) => row.textContent?.includes('List orders')));
    await app.execute(() => {
      const row = [...document.querySelectorAll<HTMLElement>('.vq-tree-row')].find((el) => el.textContent?.includes('List orders'));
      row!.click();
    });
    await app.waitFor(() => (document.querySelector<HTMLInputElement>('input[aria-label="URL"]')?.value ?? '') === '{{base}}/echo?page=2');

    await app.clickText('button', 'Send');
    await app.waitFor(() => {
      const panel = document.querySelector('[aria-label="Response"]');
      return !!panel && panel.textContent!.includes('200') && /\d+ ms/.test(panel.textContent!);
    }, 30_000);
    expect(target.seen).toContain('GET /echo?page=2');
    const panelText = await app.execute(() => document.querySelector('[aria-label="Response"]')?.textContent ?? '');
    expect(panelText).toMatch(/\d+ B/);
    // Every line of the answer is drawn, not only its first.
    await app.waitFor(() => {
      // The editor draws spaces as no-break spaces.
      const lines = (document.querySelector('[aria-label="Response"] .view-lines')?.textContent ?? '').replace(/\u00a0/g, ' ');
      return lines.includes('"url": "/echo?page=2"') && lines.includes('"body"');
    });
    if (process.env.VORQ_E2E_SCREENSHOTS) writeFileSync(join(process.env.VORQ_E2E_SCREENSHOTS, 'desktop-answer.png'), await app.screenshot());

    // The dark theme, chosen from the header, colours the page and the editor.
    await app.execute(() => document.querySelector<HTMLElement>('button[aria-label^="Theme:"]')!.click());
    await app.clickText('[role="menuitemradio"]', 'Dark');
    await app.waitFor(() => document.documentElement.classList.contains('dark'));
    await app.waitFor(() => !!document.querySelector('[aria-label="Response"] .monaco-editor.vs-dark'));
    if (process.env.VORQ_E2E_SCREENSHOTS) writeFileSync(join(process.env.VORQ_E2E_SCREENSHOTS, 'desktop-answer-dark.png'), await app.screenshot());
  });
});
