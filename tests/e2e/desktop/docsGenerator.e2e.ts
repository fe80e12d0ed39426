import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { VorqService } from '../../vorq-service/server.mjs';
import { DesktopApp } from './harness';
import { memberWithWorkspace, seedShopOrders, startServiceForApp } from './service';

// How long an ordinary toast stays; a failed save's message must outlast it.
const TOAST_DURATION_MS = 2000;

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe('the documentation generator in the real window', () => {
  let service: VorqService;
  let home: string;
  let outside: string;
  let shown: DesktopApp | undefined;

  beforeAll(async () => {
    service = await startServiceForApp();
    home = mkdtempSync(join(tmpdir(), 'vorq-e2e-home-'));
    // A folder beside the home folder, outside what the app may write.
    outside = mkdtempSync(join(tmpdir(), 'vorq-e2e-outside-'));
  });
  afterEach(async () => {
    await shown?.quit();
    shown = undefined;
  });
  afterAll(async () => {
    await service?.close();
    rmSync(home, { recursive: true, force: true });
    rmSync(outside, { recursive: true, force: true });
  });

  /** A window whose save dialog answers `saveTo`, signed in and on the generator's preview of project "Shop". */
  async function openPreview(saveTo: string): Promise<DesktopApp> {
    // The test build answers its save dialog with this path.
    const app = await DesktopApp.launch({ home, env: { VORQ_TEST_SAVE_DIALOG_ANSWER: saveTo } });
    shown = app;
    const { token, workspaceId } = memberWithWorkspace(service, '09125554444');
    if (!service.store.workspaceTree(workspaceId).projects.some((project: { name: string }) => project.name === 'Shop')) {
      seedShopOrders(service, workspaceId, { name: 'List orders', url: '/orders' });
    }

    await app.showWorkspaceAs(token, workspaceId);
    await pageHasText(app, 'Generate docs');
    await clickButton(app, 'Generate docs');
    await app.waitFor(() => location.pathname === '/export-docs');
    await app.waitFor(() => !!document.querySelector('.vq-docs-project'));
    await app.execute(() => document.querySelector<HTMLButtonElement>('.vq-docs-project')!.click());
    await clickButton(app, 'Next');
    await pageHasText(app, 'Customize Your Docs');
    await clickButton(app, 'Next');
    await pageHasText(app, 'A file dialog will open to choose where to save your document.');
    return app;
  }

  const clickButton = (app: DesktopApp, label: string) =>
    app.execute((name: string) => {
      const button = [...document.querySelectorAll<HTMLButtonElement>('button')].find((el) => !el.disabled && el.textContent?.trim() === name);
      if (!button) throw new Error(`no enabled button ${name}`);
      button.click();
    }, label);

  const pageHasText = (app: DesktopApp, text: string) =>
    app.waitFor(new Function(`return document.body.textContent.includes(${JSON.stringify(text)})`) as () => boolean);

  it('saves the page through the save dialog and writes it where the dialog answered', async () => {
    const saveTo = join(home, 'shop-docs.html');
    const app = await openPreview(saveTo);
    await clickButton(app, 'Generate Document');

    await pageHasText(app, 'Document Fully Generated');
    await pageHasText(app, 'Saved to');
    expect(await app.execute(() => document.querySelector('.vq-docs-saved__path')?.textContent)).toBe(saveTo);
    const html = readFileSync(saveTo, 'utf8');
    expect(html).toContain('<title id="page-title">Shop API Explorer</title>');
    expect(html).toContain('"summary": "List orders"');
    if (process.env.VORQ_E2E_SCREENSHOTS) writeFileSync(join(process.env.VORQ_E2E_SCREENSHOTS, 'desktop-docs-done.png'), await app.screenshot());
  });

  it.each([
    [
      'a folder outside the home folder',
      () => join(outside, 'shop-docs.html'),
      'The file was not saved: Vorq can save only inside your home folder. Choose a folder there, such as Downloads.',
    ],
    [
      'a path the system refuses to write (a folder)',
      () => {
        mkdirSync(join(home, 'taken.html'), { recursive: true });
        return join(home, 'taken.html');
      },
      'The file was not saved: Is a directory.',
    ],
  ])('a save to %s says why it failed and keeps saying it until closed', async (name, target, why) => {
    const app = await openPreview(target());
    await clickButton(app, 'Generate Document');

    const toastText = () =>
      app.execute(() => [...document.querySelectorAll('.mantine-Notification-root')].map((toast) => toast.textContent ?? ''));
    await app.waitFor(() => document.querySelectorAll('.mantine-Notification-root').length > 0);
    expect(await toastText()).toEqual([`Failed to export document${why}`]);
    // Still there well after an ordinary toast would have gone, and the
    // member is still on the preview to choose again.
    await sleep(TOAST_DURATION_MS * 2);
    expect(await toastText()).toEqual([`Failed to export document${why}`]);
    if (process.env.VORQ_E2E_SCREENSHOTS) {
      // The X server's picture: the driver's own screenshot never answered at this point.
      execFileSync('import', ['-window', 'root', join(process.env.VORQ_E2E_SCREENSHOTS, `desktop-docs-not-saved-${name.split(' ')[1]}.png`)]);
    }
    expect(await app.execute(() => document.body.textContent?.includes('Preview & Export'))).toBe(true);

    await app.execute(() => document.querySelector<HTMLButtonElement>('.mantine-Notification-root button')!.click());
    await app.waitFor(() => document.querySelectorAll('.mantine-Notification-root').length === 0);
  });
});
