/**
 * What the workspace page keeps in the real window: each tab's last answer
 * while requests are created and projects switched, and after a restart;
 * the tree's open folders and selection across the documentation generator.
 */
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { VorqService } from '../../vorq-service/server.mjs';
import { startTargetServer, type TargetServer } from '../fixtures/targetServer';
import { DesktopApp } from './harness';
import { startServiceForApp } from './service';
import { openTreeRows } from './workspaceTree';

describe('what the workspace page keeps in the real window', () => {
  let service: VorqService;
  let target: TargetServer;
  let home: string;
  let app: DesktopApp;
  let token: string;
  let workspaceId: number;

  beforeAll(async () => {
    service = await startServiceForApp();
    target = await startTargetServer();
    const session = service.createSession('09125552468');
    token = session.token;
    workspaceId = service.store.workspaceList(session.member.id).workspaces[0]!.id as number;
    const shop = service.store.createProject(workspaceId, { name: 'Shop' });
    const orders = service.store.createFolder(shop.id, null, 'Orders');
    service.store.createRequest(orders.id, { name: 'List orders', url: `${target.base}/echo/orders` });
    const refunds = service.store.createFolder(shop.id, orders.id, 'Refunds');
    service.store.createRequest(refunds.id, { name: 'List refunds', url: `${target.base}/echo/refunds` });
    service.store.createFolder(shop.id, null, 'Stock');
    const admin = service.store.createProject(workspaceId, { name: 'Admin' });
    const users = service.store.createFolder(admin.id, null, 'Users');
    service.store.createRequest(users.id, { name: 'List users', url: `${target.base}/echo/users` });
    home = mkdtempSync(join(tmpdir(), 'vorq-e2e-home-'));
    app = await openWorkspace();
  });
  afterAll(async () => {
    await app?.quit();
    await target?.close();
    await service?.close();
    if (home) rmSync(home, { recursive: true, force: true });
  });

  /** Starts the app in the test's home and shows the member's workspace. */
  async function openWorkspace(): Promise<DesktopApp> {
    const started = await DesktopApp.launch({ home, env: { VORQ_TEST_SAVE_DIALOG_ANSWER: join(home, 'shop-docs.html') } });
    await started.showWorkspaceAs(token, workspaceId);
    return started;
  }

  const rowOf = (label: string) =>
    `[...document.querySelectorAll('.vq-tree-row')].find((row) => row.querySelector('.vq-tree-name')?.textContent.trim() === ${JSON.stringify(label)})`;

  /** Clicks the first enabled element of `css` whose trimmed text or label is `text`, once it exists. */
  async function click(css: string, text: string): Promise<void> {
    const match = `[...document.querySelectorAll(${JSON.stringify(css)})].find((el) => !el.disabled && (el.getAttribute('aria-label') === ${JSON.stringify(text)} || el.textContent.trim() === ${JSON.stringify(text)}))`;
    await app.waitFor(new Function(`return !!${match}`) as () => boolean);
    await app.execute(new Function(`${match}.click()`) as () => void);
  }

  /** Clicks the request tab titled `title`. */
  async function clickTab(title: string): Promise<void> {
    const match = `[...document.querySelectorAll('[role="tab"][data-tab-id]')].find((tab) => tab.querySelector('.vq-tab__title')?.textContent === ${JSON.stringify(title)})`;
    await app.waitFor(new Function(`return !!${match}`) as () => boolean);
    await app.execute(new Function(`${match}.click()`) as () => void);
  }

  /** The response panel's text (Monaco draws spaces as no-break spaces). */
  const responseText = () =>
    app.execute(() => (document.querySelector('[aria-label="Response"]')?.textContent ?? '').replace(/\u00a0/g, ' '));

  async function responseShows(text: string): Promise<void> {
    await app.waitFor(
      new Function(
        `return (document.querySelector('[aria-label="Response"]')?.textContent ?? '').replace(/\\u00a0/g, ' ').includes(${JSON.stringify(text)})`,
      ) as () => boolean,
      30_000,
    );
  }

  const activeTabTitle = () =>
    app.execute(() => document.querySelector('[role="tab"][data-tab-active="true"] .vq-tab__title')?.textContent ?? null);

  async function shot(name: string): Promise<void> {
    if (process.env.VORQ_E2E_SCREENSHOTS) writeFileSync(join(process.env.VORQ_E2E_SCREENSHOTS, `desktop-${name}.png`), await app.screenshot());
  }

  it('keeps a tab\u2019s answer when a request is created from the tree, across a project switch and a restart', async () => {
    await openTreeRows(app, ['Shop', 'Orders', 'List orders']);
    await app.waitFor(() => (document.querySelector<HTMLInputElement>('input[aria-label="URL"]')?.value ?? '').endsWith('/echo/orders'));
    await click('button', 'Send');
    await responseShows('/echo/orders');

    // New Request from the folder's context menu opens a new tab with no answer of its own.
    await app.execute(
      new Function(
        `const row = ${rowOf('Orders')}; const box = row.getBoundingClientRect();
         row.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: box.left + 20, clientY: box.top + 5, button: 2 }));`,
      ) as () => void,
    );
    // A menu item's text is its label followed by its shortcut.
    await app.waitFor(() => [...document.querySelectorAll('[role="menuitem"]')].some((item) => item.textContent?.startsWith('New Request')));
    await app.execute(() => {
      [...document.querySelectorAll<HTMLElement>('[role="menuitem"]')].find((item) => item.textContent?.startsWith('New Request'))!.click();
    });
    await app.waitFor(() => document.querySelectorAll('[role="tab"][data-tab-id]').length === 2);
    await app.waitFor(() => !document.querySelector('[role="tab"][data-tab-active="true"]')?.textContent?.includes('List orders'));
    expect(await responseText()).not.toContain('/echo/orders');
    await clickTab('List orders');
    await responseShows('/echo/orders');
    await shot('answer-kept-after-new-request');

    // Another project and back.
    await openTreeRows(app, ['Admin', 'Users', 'List users']);
    await app.waitFor(() => (document.querySelector<HTMLInputElement>('input[aria-label="URL"]')?.value ?? '').endsWith('/echo/users'));
    await openTreeRows(app, ['Shop']);
    await clickTab('List orders');
    await responseShows('/echo/orders');

    // A restart shows the tab's answer again.
    await app.quit();
    app = await openWorkspace();
    await clickTab('List orders');
    await responseShows('/echo/orders');
    await shot('answer-kept-after-restart');
  });

  /** Waits for the workspace page with its tree and the request shown before. */
  async function backOnWorkspace(): Promise<void> {
    await app.waitFor(() => location.pathname === '/' && !!document.querySelector('.vq-tree-row'));
    await app.waitFor(() => (document.querySelector<HTMLInputElement>('input[aria-label="URL"]')?.value ?? '').endsWith('/echo/refunds'));
  }

  it('keeps the tree\u2019s open folders and selection across the documentation generator, by Back and by Back to Workspace', async () => {
    const treeState = () =>
      app.execute(() => {
        const names = (css: string) =>
          [...document.querySelectorAll(`.vq-tree-row${css}`)].map((row) => row.querySelector('.vq-tree-name')?.textContent?.trim());
        return { open: names('[aria-expanded="true"]'), selected: names('[aria-selected="true"]'), rows: names('') };
      });

    await openTreeRows(app, ['Shop', 'Orders', 'Refunds', 'List refunds']);
    await app.waitFor(() => (document.querySelector<HTMLInputElement>('input[aria-label="URL"]')?.value ?? '').endsWith('/echo/refunds'));
    const before = await treeState();
    expect(before.selected).toEqual(['List refunds']);
    expect(before.open).toEqual(expect.arrayContaining(['Shop', 'Orders', 'Refunds']));

    await click('button', 'Generate docs');
    await app.waitFor(() => location.pathname === '/export-docs' && !!document.querySelector('.vq-docs-project'));
    await click('button', 'Back');
    await backOnWorkspace();
    expect(await treeState()).toEqual(before);
    expect(await activeTabTitle()).toBe('List refunds');
    await shot('tree-after-docs-back');

    await click('button', 'Generate docs');
    await app.waitFor(() => !!document.querySelector('.vq-docs-project'));
    await app.execute(() => document.querySelector<HTMLButtonElement>('.vq-docs-project')!.click());
    await click('button', 'Next');
    await click('button', 'Next');
    await click('button', 'Generate Document');
    await click('button', 'Back to Workspace');
    await backOnWorkspace();
    expect(await treeState()).toEqual(before);
    expect(await activeTabTitle()).toBe('List refunds');
  });
});
