import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { VorqService } from '../../vorq-service/server.mjs';
import { startRawEchoServer, type RawEchoServer } from '../fixtures/rawEchoServer';
import { DesktopApp } from './harness';
import { memberWithWorkspace, seedShopOrders, startServiceForApp } from './service';
import { openTreeRows } from './workspaceTree';

describe('headers and credentials through the back end in the real window', () => {
  let service: VorqService;
  let echo: RawEchoServer;
  let app: DesktopApp;

  beforeAll(async () => {
    service = await startServiceForApp();
    echo = await startRawEchoServer();
    const { token, workspaceId } = memberWithWorkspace(service, '09125556789');
    const rows = [
      ['X-Trace ', '7'],
      ['   ', 'no name'],
    ].map(([key, value], index) => ({ key, value, disabled: false, order: index + 1, status: 1 }));
    seedShopOrders(service, workspaceId, {
      name: 'Place order',
      method: 'GET',
      url: `${echo.base}/echo`,
      headers: JSON.stringify(rows),
      auth_type: 'basic_auth',
      auth: JSON.stringify({ username: 'Jürgen ж', password: 'p€' }),
      auth_send: 'header',
    });

    app = await DesktopApp.launch();
    await app.openWorkspaceAs(token, workspaceId);
  });
  afterAll(async () => {
    await app?.quit();
    await echo?.close();
    await service?.close();
  });

  it('sends trimmed names, skips a blank one and encodes Basic credentials as UTF-8, as the browser does', async () => {
    await openTreeRows(app, ['Shop', 'Orders', 'Place order']);
    await app.waitFor(() => !!document.querySelector('input[aria-label="URL"]'));
    await app.clickText('button', 'Send');
    await expect.poll(() => echo.seen.length, { timeout: 30_000 }).toBe(1);
    const raw = echo.seen[0]!;
    expect(raw.headers.map(([name]) => name)).toContain('x-trace');
    expect([echo.header(raw, 'x-trace'), echo.header(raw, 'authorization')]).toEqual([
      '7',
      `Basic ${Buffer.from('Jürgen ж:p€', 'utf8').toString('base64')}`,
    ]);
    expect(raw.headers.some(([, value]) => value === 'no name')).toBe(false);
  });

  it('the back end itself refuses a header name with a blank, naming it, and sends nothing', async () => {
    const before = echo.seen.length;
    const refused = await app.invoke('send_http_request', {
      requestId: 'e2e-blank-name',
      method: 'GET',
      url: `${echo.base}/echo`,
      headers: { 'X-Trace ': '1' },
      useSystemProxy: false,
      logRequest: false,
    });
    expect(refused).toEqual({ err: 'NetworkError: builder error: invalid header name "X-Trace "' });
    expect(echo.seen.length).toBe(before);
  });
});
