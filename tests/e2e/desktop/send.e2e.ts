import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startTargetServer, type TargetServer } from '../fixtures/targetServer';
import { DesktopApp } from './harness';

/** Opens the test builds' send page with the target server's address. */
async function openSendPage(app: DesktopApp, target: string): Promise<void> {
  await app.execute((url: string) => {
    history.pushState({}, '', url);
    dispatchEvent(new PopStateEvent('popstate'));
  }, `/__test/send?target=${encodeURIComponent(target)}`);
  await app.waitFor(() => document.querySelector('[data-open="Echo"]') !== null);
}

function click(app: DesktopApp, selector: string, text?: string) {
  return app.execute(
    (css: string, label: string | null) => {
      const element = [...document.querySelectorAll<HTMLElement>(css)].find((el) => label === null || el.textContent?.trim() === label);
      if (!element) throw new Error(`nothing matches ${css} ${label ?? ''}`);
      element.click();
    },
    selector,
    text ?? null,
  );
}

const panelState = (app: DesktopApp) =>
  app.execute(() => ({
    states: [...document.querySelectorAll('[data-state]')].map((el) => el.getAttribute('data-state')),
    status: document.querySelector('[data-testid="status"]')?.textContent ?? null,
    body: document.querySelector('[data-testid="body"]')?.textContent ?? null,
    error: document.querySelector('[data-state="error"]')?.textContent ?? null,
  }));

async function selectTab(app: DesktopApp, title: string) {
  await app.execute((name: string) => {
    const tab = [...document.querySelectorAll<HTMLElement>('[role="tab"]')].find((el) => el.textContent?.includes(name));
    tab!.click();
  }, title);
}

describe('the send pipeline in the real window', () => {
  let target: TargetServer;
  let home: string;

  beforeAll(async () => {
    target = await startTargetServer();
    home = mkdtempSync(join(tmpdir(), 'vorq-e2e-send-'));
  });
  afterAll(async () => {
    await target.close();
    rmSync(home, { recursive: true, force: true });
  });

  it('sends, cancels, keeps each tab\'s answer across switches and a restart, logs the sends, and asks before closing unsaved edits', async () => {
    let app = await DesktopApp.launch({ home });
    try {
      await openSendPage(app, target.base);
      await click(app, '[data-open="Echo"]');
      await click(app, 'button', 'Send');
      await app.waitFor(() => document.querySelector('[data-testid="status"]')?.textContent === '200');
      expect((await panelState(app)).body).toContain('"url":"/echo"');

      await click(app, '[data-open="Slow"]');
      expect((await panelState(app)).states).toEqual([]);
      await click(app, 'button', 'Send');
      await app.waitFor(() => document.querySelector('[data-state="sending"]') !== null);
      await click(app, 'button', 'Cancel');
      await app.waitFor(() => document.querySelector('[data-state="cancelled"]') !== null);

      await click(app, '[data-open="Big"]');
      await click(app, 'button', 'Send');
      await app.waitFor(() => document.querySelector('[data-testid="status"]')?.textContent === '200', 30_000);

      await selectTab(app, 'Echo');
      await app.waitFor(() => (document.querySelector('[data-testid="body"]')?.textContent ?? '').includes('/echo'));
      await selectTab(app, 'Slow');
      await app.waitFor(() => document.querySelector('[data-state="cancelled"]') !== null);

      const logs = await app.invoke<Array<{ url: string; status: number; error: string }>>('get_request_logs');
      const urls = (logs.ok ?? []).map((entry) => entry.url);
      expect(urls).toEqual(expect.arrayContaining([`${target.base}/echo`, `${target.base}/slow`, `${target.base}/big`]));

      // An unsaved edit: a close request asks, and Cancel keeps the window.
      await app.execute(() => {
        const input = document.querySelector<HTMLInputElement>('input[aria-label="URL"]')!;
        const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
        setter.call(input, `${input.value}?edited=1`);
        input.dispatchEvent(new Event('input', { bubbles: true }));
      });
      await app.waitFor(() => document.querySelector('[title="Unsaved changes"]') !== null);
      await app.invoke('plugin:window|close');
      await app.waitFor(() => document.body.textContent?.includes('You have unsaved changes in one or more tabs.') ?? false);
      await click(app, 'button', 'Cancel');
      await app.waitFor(() => !(document.body.textContent?.includes('You have unsaved changes') ?? true));
      expect(await app.execute(() => document.querySelector('[data-open="Echo"]') !== null)).toBe(true);
    } finally {
      await app.quit();
    }

    app = await DesktopApp.launch({ home });
    try {
      await openSendPage(app, target.base);
      await app.waitFor(() => document.querySelectorAll('[role="tab"]').length === 3);
      await selectTab(app, 'Echo');
      await app.waitFor(() => (document.querySelector('[data-testid="body"]')?.textContent ?? '').includes('"url": "/echo"'));
      await selectTab(app, 'Slow');
      await app.waitFor(() => document.querySelector('[data-state="cancelled"]') !== null);
      await selectTab(app, 'Big');
      await app.waitFor(() => (document.querySelector('[data-testid="size"]')?.textContent ?? '') === String(48000 + 26));
    } finally {
      await app.quit();
    }
  });
});
