/**
 * Leaving a page in the real window: the documentation generator's way back
 * to the workspace, history steps that must never show the sign-in page to
 * a signed-in member nor leave the app, and logging out with unsaved edits.
 */
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { VorqService } from '../../vorq-service/server.mjs';
import { DesktopApp } from './harness';
import { memberWithWorkspace, seedShopOrders, startServiceForApp } from './service';
import { openTreeRows } from './workspaceTree';

const CODE = '246801';
const MOBILE = '09125557777';

describe('going back and logging out in the real window', () => {
  let service: VorqService;
  let home: string;
  let app: DesktopApp;

  beforeAll(async () => {
    service = await startServiceForApp({ signInCode: CODE });
    // A member who has signed in before: signing in again steps from the sign-in page to the workspace.
    const { workspaceId } = memberWithWorkspace(service, MOBILE);
    seedShopOrders(service, workspaceId, { name: 'List orders', method: 'GET', url: 'http://127.0.0.1:9/orders' });
    home = mkdtempSync(join(tmpdir(), 'vorq-e2e-home-'));
    app = await DesktopApp.launch({ home, env: { VORQ_TEST_SAVE_DIALOG_ANSWER: join(home, 'shop-docs.html') } });
  });
  afterAll(async () => {
    await app?.quit();
    await service?.close();
    rmSync(home, { recursive: true, force: true });
  });

  const pageHasText = (text: string) =>
    app.waitFor(new Function(`return document.body.innerText.includes(${JSON.stringify(text)})`) as () => boolean);
  const onWorkspacePage = () => app.waitFor(() => location.pathname === '/' && !!document.querySelector('.vq-workspace-toolbar'));
  const signInShown = () => app.execute(() => (window as unknown as { signInShown?: boolean }).signInShown === true);

  async function shot(name: string): Promise<void> {
    if (process.env.VORQ_E2E_SCREENSHOTS) writeFileSync(join(process.env.VORQ_E2E_SCREENSHOTS, `desktop-${name}.png`), await app.screenshot());
  }

  /**
   * The X screen as it is: while a modal dialog is open the driver's own
   * screenshot command does not answer (WebKitWebDriver under Xvfb).
   */
  async function screenShot(name: string): Promise<void> {
    if (!process.env.VORQ_E2E_SCREENSHOTS) return;
    await app.execute(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    execFileSync('import', ['-window', 'root', join(process.env.VORQ_E2E_SCREENSHOTS, `desktop-${name}.png`)]);
  }

  /**
   * A step back from the workspace page, when a page lies ahead of it: the
   * step is undone once the workspace page is put back over that entry.
   */
  async function stepBackFromWorkspace(step: () => void): Promise<void> {
    const before = await app.execute(() => history.length);
    await app.execute(step);
    await app.waitFor(new Function(`return history.length < ${before}`) as () => boolean);
  }

  it('signs in; the generator\'s Back and Back to Workspace land on the workspace page, and a step back stays there', async () => {
    await app.waitFor(() => location.pathname === '/login');
    await app.typeInto('input[aria-label="Phone number"]', MOBILE);
    await app.clickButton('Send verification code');
    await pageHasText('Enter the 6-digit code');
    await app.typeIntoFocused(CODE);
    await app.clickButton('Verify & continue');
    await onWorkspacePage();
    const workspaceAddress = await app.execute(() => `${location.pathname}${location.search}`);
    // Noted from here on: the sign-in page shown at any moment, however briefly.
    await app.execute(() => {
      new MutationObserver(() => {
        if (document.querySelector('.vq-signin-page')) (window as unknown as { signInShown: boolean }).signInShown = true;
      }).observe(document.body, { childList: true, subtree: true });
    });

    await app.clickButton('Generate docs');
    await app.waitFor(() => location.pathname === '/export-docs' && !!document.querySelector('.vq-docs-project'));
    await shot('docs-generator-first-step');
    await app.clickButton('Back');
    await onWorkspacePage();
    expect(await app.execute(() => `${location.pathname}${location.search}`)).toBe(workspaceAddress);

    // Behind the workspace page lies the sign-in page of this session.
    await stepBackFromWorkspace(() => history.back());
    await onWorkspacePage();
    expect(await app.execute(() => `${location.pathname}${location.search}`)).toBe(workspaceAddress);

    await app.clickButton('Generate docs');
    await app.waitFor(() => !!document.querySelector('.vq-docs-project'));
    await app.execute(() => document.querySelector<HTMLButtonElement>('.vq-docs-project')!.click());
    await app.clickButton('Next');
    await pageHasText('Customize Your Docs');
    await app.clickButton('Next');
    await app.clickButton('Generate Document');
    await pageHasText('Document Fully Generated');
    await shot('docs-generator-done');
    await app.clickButton('Back to Workspace');
    await onWorkspacePage();
    await shot('workspace-after-docs');

    // Two steps back go below the app's first entry: that step is undone too.
    await stepBackFromWorkspace(() => history.go(-2));
    await onWorkspacePage();
    expect(await app.execute(() => `${location.pathname}${location.search}`)).toBe(workspaceAddress);
    expect(await signInShown()).toBe(false);
  });

  it('asks before logging out with an unsaved tab: Cancel and Enter keep the edit, "Log out anyway" signs out', async () => {
    // A fresh page load of the member's workspace.
    const { token } = service.createSession(MOBILE);
    await app.showWorkspaceAs(token);
    await onWorkspacePage();
    await openTreeRows(app, ['Shop', 'Orders', 'List orders']);
    await app.typeInto('input[aria-label="URL"]', '/mine');
    await app.waitFor(() => document.querySelector('[title="Unsaved changes"]') !== null);

    // The menu's and the dialog's transitions end before the next click, as a person's eye waits for them.
    const transitionsDone = () =>
      app.waitFor(() =>
        document.getAnimations().every((animation) => animation.playState !== 'running' || animation.effect?.getTiming().iterations === Infinity),
      );
    const askToLogOut = async () => {
      await app.clickButton('Account');
      await transitionsDone();
      await app.clickButton('Log out');
      await pageHasText('Logging out will discard them.');
      await transitionsDone();
    };
    const cancel = async () => {
      await app.clickButton('Cancel');
      await app.waitFor(() => !document.body.innerText.includes('Logging out will discard them.'));
      await transitionsDone();
    };
    await askToLogOut();
    await screenShot('log-out-unsaved-light');
    await cancel();
    await app.clickButton(await app.execute(() => document.querySelector('[aria-label^="Theme:"]')!.getAttribute('aria-label')!));
    await app.execute(() => [...document.querySelectorAll<HTMLElement>('[role="menuitemradio"]')].find((el) => el.textContent?.includes('Dark'))!.click());
    await app.waitFor(() => document.documentElement.classList.contains('dark'));
    await transitionsDone();
    await askToLogOut();
    await screenShot('log-out-unsaved-dark');
    await cancel();
    // Enter keeps the edit too: the question starts on Cancel.
    await askToLogOut();
    await app.waitFor(() => document.activeElement?.textContent === 'Cancel');
    await app.pressKeys('\uE007');
    await app.waitFor(() => !document.body.innerText.includes('Logging out will discard them.'));
    await transitionsDone();

    expect(await app.execute(() => location.pathname)).toBe('/');
    expect(await app.execute(() => document.querySelector<HTMLInputElement>('input[aria-label="URL"]')!.value)).toBe('http://127.0.0.1:9/orders/mine');
    expect(await app.execute(() => document.querySelector('[title="Unsaved changes"]') !== null)).toBe(true);
    expect(await app.execute(() => localStorage.getItem('memberSession'))).not.toBeNull();

    await askToLogOut();
    await app.clickButton('Log out anyway');
    await app.waitFor(() => location.pathname === '/login' && !!document.querySelector('.vq-signin-page'));
    expect(await app.execute(() => localStorage.getItem('memberSession'))).toBeNull();
  });
});
