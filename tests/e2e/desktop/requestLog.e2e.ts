import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTargetServer, type TargetServer } from '../fixtures/targetServer';
import { DesktopApp, sleep } from './harness';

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
  let saveDir: string;

  beforeAll(async () => {
    target = await startTargetServer();
    saveDir = mkdtempSync(join(tmpdir(), 'vorq-e2e-logs-'));
  });
  afterAll(async () => {
    await target.close();
    rmSync(saveDir, { recursive: true, force: true });
  });

  it('lists the sends made through the app, exports them through the save dialog and clears them', async () => {
    const app = await DesktopApp.launch();
    try {
      for (const path of ['/echo', '/html']) {
        const sent = await app.invoke('send_http_request', {
          requestId: `log-${path}`, method: 'GET', url: `${target.base}${path}`, headers: {}, body: null, multipartParts: null, useSystemProxy: false,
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

      // The save dialog is the toolkit's own: type a path into its name field and accept.
      const saved = join(saveDir, 'exported.json');
      await clickButton(app, 'Export logs');
      for (let attempt = 0; ; attempt++) {
        try {
          execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--name', 'Save'], { timeout: 2000 });
          break;
        } catch {
          if (attempt > 60) throw new Error('no save dialog appeared');
          await sleep(250);
        }
      }
      await sleep(500);
      execFileSync('xdotool', ['key', '--clearmodifiers', 'ctrl+a']);
      execFileSync('xdotool', ['type', '--delay', '20', saved]);
      execFileSync('xdotool', ['key', 'Return']);
      await pageHasText(app, 'Request logs exported');
      expect(existsSync(saved)).toBe(true);
      const exported = JSON.parse(readFileSync(saved, 'utf8'));
      expect(exported.count).toBe(2);
      expect(exported.logs.map((entry: { url: string; status: number }) => [entry.url, entry.status])).toEqual([
        [`${target.base}/html`, 200],
        [`${target.base}/echo`, 200],
      ]);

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
