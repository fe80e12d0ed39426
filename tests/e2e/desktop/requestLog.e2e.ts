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

describe('the request-log viewer in the real window', () => {
  let target: TargetServer;

  beforeAll(async () => {
    target = await startTargetServer();
  });
  afterAll(async () => {
    await target.close();
  });

  it('lists the sends made through the app and clears them', async () => {
    const app = await DesktopApp.launch();
    try {
      for (const path of ['/echo', '/html']) {
        const sent = await app.invoke('send_http_request', {
          requestId: `log-${path}`, method: 'GET', url: `${target.base}${path}`, headers: {}, body: null, multipartParts: null, useSystemProxy: false, logRequest: true,
        });
        expect(sent.err).toBeUndefined();
      }
      await app.execute(() => {
        history.pushState({}, '', '/test-request-log');
        dispatchEvent(new PopStateEvent('popstate'));
      });
      await pageHasText(app, 'Open request log');
      await clickButton(app, 'Open request log');
      await app.waitFor(() => document.querySelectorAll('.vq-log__row').length === 2);
      expect(await rowUrls(app)).toEqual([`${target.base}/html`, `${target.base}/echo`]);

      await clickButton(app, 'Clear logs');
      await pageHasText(app, 'Clear all request logs?');
      await clickButton(app, 'Clear all logs');
      await pageHasText(app, 'Request logs cleared');
      await pageHasText(app, 'No requests logged yet.');
      expect((await app.invoke<unknown[]>('get_request_logs', { limit: 10 })).ok).toEqual([]);
    } finally {
      await app.quit();
    }
  });
});
