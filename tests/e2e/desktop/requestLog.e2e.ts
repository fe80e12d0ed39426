import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTargetServer, type TargetServer } from '../fixtures/targetServer';
import { DesktopApp } from './harness';

async function clickButton(app: DesktopApp, label: string) {
  await app.execute((name: string) => {
    const button = [...document.querySelectorAll<HTMLButtonElement>('button')].find(
      (el) => el.getAttribute('aria-label') === name || el.textContent?.trim() === name,
    );
    if (!button) throw new Error(`no button ${name}`);
    button.click();
  }, label);
}

const rowUrls = (app: DesktopApp) =>
  app.execute(() => [...document.querySelectorAll('.vq-log__url')].map((el) => el.textContent ?? ''));

const pageHasText = (app: DesktopApp, text: string) =>
  app.waitFor(new Function(`return document.body.textContent.includes(${JSON.stringify(text)})`) as () => boolean);

/** Sends a GET through the back end with logging on; the send itself must succeed. */
async function sendLogged(app: DesktopApp, requestId: string, url: string): Promise<void> {
  const sent = await app.invoke('send_http_request', {
    requestId, method: 'GET', url, headers: {}, body: null, multipartParts: null, useSystemProxy: false, logRequest: true,
  });
  expect(sent.err).toBeUndefined();
}

/** Shows the log's test page and opens the request-log viewer there. */
async function openRequestLog(app: DesktopApp): Promise<void> {
  await app.execute(() => {
    history.pushState({}, '', '/test-request-log');
    dispatchEvent(new PopStateEvent('popstate'));
  });
  await pageHasText(app, 'Open request log');
  await clickButton(app, 'Open request log');
}

describe('the request-log viewer in the real window', () => {
  let target: TargetServer;

  beforeAll(async () => {
    target = await startTargetServer();
  });
  afterAll(async () => {
    await target.close();
  });

  it('lists the sends made through the app, exports them through the save dialog and clears them', async () => {
    const home = mkdtempSync(join(tmpdir(), 'vorq-e2e-log-'));
    const exportPath = join(home, 'Documents-export.json');
    // The test build answers the save dialog with this path instead of showing the chooser.
    const app = await DesktopApp.launch({ home, env: { VORQ_TEST_SAVE_DIALOG_ANSWER: exportPath } });
    try {
      for (const path of ['/echo', '/html']) await sendLogged(app, `log-${path}`, `${target.base}${path}`);
      await openRequestLog(app);
      await app.waitFor(() => document.querySelectorAll('.vq-log__row').length === 2);
      expect(await rowUrls(app)).toEqual([`${target.base}/html`, `${target.base}/echo`]);

      await clickButton(app, 'Export logs');
      await pageHasText(app, 'Request logs exported');
      const exported = JSON.parse(readFileSync(exportPath, 'utf8'));
      expect(exported.count).toBe(2);
      expect(exported.logs.map((entry: { url: string }) => entry.url)).toEqual([`${target.base}/html`, `${target.base}/echo`]);
      expect(exported.logs[0]).toMatchObject({ method: 'GET', status: 200, timestampLocal: expect.stringMatching(/\d{2}:\d{2}:\d{2}/) });

      await clickButton(app, 'Clear logs');
      await pageHasText(app, 'Clear all request logs?');
      await clickButton(app, 'Clear all logs');
      await pageHasText(app, 'Request logs cleared');
      await pageHasText(app, 'No requests logged yet.');
      expect((await app.invoke<unknown[]>('get_request_logs', { limit: 10 })).ok).toEqual([]);
    } finally {
      await app.quit();
      rmSync(home, { recursive: true, force: true });
    }
  });

  it('says, and keeps saying, that an export to a folder outside the home folder was not saved', async () => {
    const home = mkdtempSync(join(tmpdir(), 'vorq-e2e-log-'));
    const outside = mkdtempSync(join(tmpdir(), 'vorq-e2e-outside-'));
    const app = await DesktopApp.launch({ home, env: { VORQ_TEST_SAVE_DIALOG_ANSWER: join(outside, 'logs.json') } });
    try {
      await sendLogged(app, 'log-outside', `${target.base}/echo`);
      await openRequestLog(app);
      await app.waitFor(() => document.querySelectorAll('.vq-log__row').length === 1);

      await clickButton(app, 'Export logs');
      await pageHasText(app, 'Could not export request logs');
      const toastText = () => app.execute(() => [...document.querySelectorAll('.mantine-Notification-root')].map((toast) => toast.textContent));
      const expected = [
        'Could not export request logsThe file was not saved: Vorq can save only inside your home folder. Choose a folder there, such as Downloads.',
      ];
      expect(await toastText()).toEqual(expected);
      // Twice as long as an ordinary toast stays.
      await new Promise((resolve) => setTimeout(resolve, 4000));
      expect(await toastText()).toEqual(expected);
      expect(readdirSync(outside)).toEqual([]);
    } finally {
      await app.quit();
      rmSync(home, { recursive: true, force: true });
      rmSync(outside, { recursive: true, force: true });
    }
  });
});
