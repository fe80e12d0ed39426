/**
 * The environment manager in the real window, with real key events: unsaved
 * variables outlive a switch to a request tab and back, show the tab's
 * unsaved dot and are asked about before logging out (where Enter keeps
 * them); a save pressed again while the service answers slowly creates the
 * variable once.
 */
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { VorqService } from '../../vorq-service/server.mjs';
import { DesktopApp } from './harness';
import { memberWithWorkspace, seedShopOrders, startServiceForApp } from './service';
import { openTreeRows } from './workspaceTree';

const MOBILE = '09125556060';
const TAB = '\uE004';
const ENTER = '\uE007';
const CONTROL = '\uE009';

describe('the environment manager in the real window', () => {
  let service: VorqService;
  let app: DesktopApp;
  let projectId: number;
  /** Every create of a variable the service received, as it arrived. */
  const creates: string[] = [];

  beforeAll(async () => {
    service = await startServiceForApp();
    service.events.on('request', (request: { method: string; path: string }) => {
      if (request.method === 'POST' && /^\/project\/\d+\/environments$/.test(request.path)) creates.push(request.path);
    });
    const { token, workspaceId } = memberWithWorkspace(service, MOBILE);
    ({ projectId } = seedShopOrders(service, workspaceId, { name: 'List orders', method: 'GET', url: 'http://127.0.0.1:9/orders' }));
    service.store.createEnvironment(projectId, { name: 'host', value: 'shop.test' });

    app = await DesktopApp.launch();
    await app.openWorkspaceAs(token, workspaceId);
    // A request of the project is open, so the manager shows that project.
    await openTreeRows(app, ['Shop', 'Orders', 'List orders']);
    await app.waitFor(() => document.querySelector<HTMLInputElement>('input[aria-label="URL"]')?.value === 'http://127.0.0.1:9/orders');
  });
  afterAll(async () => {
    await app?.quit();
    await service?.close();
  });

  const focusedLabel = () => app.execute(() => document.activeElement?.getAttribute('aria-label') ?? null);
  const pageHasText = (text: string) =>
    app.waitFor(new Function(`return document.body.innerText.includes(${JSON.stringify(text)})`) as () => boolean);
  const environmentsTab = '.vq-tab-bar [role="tab"]:not([data-tab-id])';
  const requestTab = '.vq-tab-bar [role="tab"][data-tab-id]';
  const environmentsTabHasDot = () =>
    app.execute((css: string) => !!document.querySelector(`${css} .vq-tab__dirty[title="Unsaved changes"]`), environmentsTab);
  const shownVariables = () =>
    app.execute(() => ({
      names: [...document.querySelectorAll<HTMLInputElement>('input[aria-label="Variable name"]')].map((input) => input.value),
      newName: document.querySelector<HTMLInputElement>('input[aria-label="New variable name"]')?.value ?? null,
      newValue: document.querySelector<HTMLInputElement>('input[aria-label="New variable value"]')?.value ?? null,
    }));
  // The menu's and the dialog's transitions end before the next key or click, as a person's eye waits for them.
  const transitionsDone = () =>
    app.waitFor(() =>
      document.getAnimations().every((animation) => animation.playState !== 'running' || animation.effect?.getTiming().iterations === Infinity),
    );
  const storedVariables = () =>
    [...service.store.environments.values()]
      .filter((variable) => variable.project_id === projectId)
      .map((variable) => `${variable.name}=${variable.value}`)
      .sort();

  it('keeps unsaved variables across a tab switch, marks the tab, asks before logging out, and Enter there keeps them', async () => {
    await app.clickElement('[data-tour="environments-btn"]');
    await app.waitFor(() => document.querySelector<HTMLInputElement>('input[aria-label="Variable name"]')?.value === 'host');

    // A rename of a variable, and a new one typed but never entered.
    await app.clickElement('input[aria-label="Variable name"]');
    await app.pressKeys(CONTROL, 'a');
    await app.typeKeys('base');
    await app.clickButton('Add variable');
    await app.waitFor(() => document.activeElement?.getAttribute('aria-label') === 'New variable name');
    await app.typeKeys('token');
    await app.pressKeys(TAB);
    expect(await focusedLabel()).toBe('New variable value');
    await app.typeKeys('s3cret');
    await app.waitFor(() => document.querySelector<HTMLInputElement>('input[aria-label="New variable value"]')?.value === 's3cret');
    expect(await environmentsTabHasDot()).toBe(true);
    if (process.env.VORQ_E2E_SCREENSHOTS) writeFileSync(join(process.env.VORQ_E2E_SCREENSHOTS, 'desktop-environments-unsaved.png'), await app.screenshot());

    await app.clickElement(requestTab);
    await app.waitFor(() => !!document.querySelector('input[aria-label="URL"]') && !document.querySelector('input[aria-label="Variable name"]'));
    expect(await environmentsTabHasDot()).toBe(true);
    await app.clickElement(environmentsTab);
    await app.waitFor(() => !!document.querySelector('input[aria-label="Variable name"]'));
    expect(await shownVariables()).toEqual({ names: ['base'], newName: 'token', newValue: 's3cret' });

    // Logging out asks about them, though no request tab is unsaved; Enter in the question keeps everything.
    expect(await app.execute(() => document.querySelector('[data-tab-id] .vq-tab__dirty'))).toBeNull();
    await app.clickButton('Account');
    await transitionsDone();
    await app.clickButton('Log out');
    await pageHasText('Logging out will discard them.');
    await transitionsDone();
    // The question opens on Cancel (the dialog takes the focus once it is shown).
    await app.waitFor(() => document.activeElement?.textContent === 'Cancel');
    await app.pressKeys(ENTER);
    await app.waitFor(() => !document.body.innerText.includes('Logging out will discard them.'));
    expect(await app.execute(() => location.pathname)).toBe('/');
    expect(await app.execute(() => localStorage.getItem('memberSession'))).not.toBeNull();
    expect(await shownVariables()).toEqual({ names: ['base'], newName: 'token', newValue: 's3cret' });
    expect(storedVariables()).toEqual(['host=shop.test']);

    // Closing the tab asks too, starting on Save & Close: Enter saves both.
    await app.clickButton('Close Environments');
    await pageHasText('Environment variables have unsaved changes. Save before closing?');
    await transitionsDone();
    await app.waitFor(() => document.activeElement?.textContent === 'Save & Close');
    await app.pressKeys(ENTER);
    await app.waitFor((() => !document.querySelector('.vq-tab-bar [role="tab"]:not([data-tab-id])')) as () => boolean);
    expect(storedVariables()).toEqual(['base=shop.test', 'token=s3cret']);
  });

  it('creates a variable once when Enter is pressed again, and Mod+S too, while the service answers slowly', async () => {
    creates.length = 0;
    service.addRule({ method: 'POST', path: '^/project/\\d+/environments$', delayMs: 1500 });
    await app.clickElement('[data-tour="environments-btn"]');
    await app.clickButton('Add variable');
    await app.waitFor(() => document.activeElement?.getAttribute('aria-label') === 'New variable name');
    await app.typeKeys('region');
    await app.pressKeys(TAB);
    await app.typeKeys('eu');
    await app.pressKeys(ENTER);
    // The bound only turns a hang into a failure.
    await expect.poll(() => creates.length, { timeout: 60_000 }).toBe(1);
    // The first create is still unanswered: every save road pressed now waits for it.
    await app.pressKeys(ENTER);
    await app.pressKeys(ENTER);
    await app.pressKeys(CONTROL, 's');
    await pageHasText('Variables saved');
    await app.waitFor(() => !document.querySelector('input[aria-label="New variable name"]'));
    await app.waitFor(() => [...document.querySelectorAll<HTMLInputElement>('input[aria-label="Variable name"]')].some((input) => input.value === 'region'));
    expect(creates).toHaveLength(1);
    expect(storedVariables()).toEqual(['base=shop.test', 'region=eu', 'token=s3cret']);
    expect(await app.execute(() => [...document.querySelectorAll<HTMLInputElement>('input[aria-label="Variable name"]')].map((input) => input.value))).toEqual([
      'base',
      'token',
      'region',
    ]);
    expect(await environmentsTabHasDot()).toBe(false);
  });
});
