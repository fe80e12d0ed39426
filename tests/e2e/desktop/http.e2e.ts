import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createServer, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliCompressSync, gzipSync } from 'node:zlib';
import { DesktopApp } from './harness';

const page = Buffer.from('<h1>caf\u00e9 decoded</h1>');
const compressedPage = (coding: string) => (coding === 'br' ? brotliCompressSync(page) : gzipSync(page));

/** Starts `server` on a free loopback port; answers its base URL. */
async function listenOnLoopback(server: Server): Promise<string> {
  await new Promise<void>((listening) => server.listen(0, '127.0.0.1', listening));
  return `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
}

/** For the enclosing describe: a loopback server that answers "pong" to everything and notes each request as "METHOD target", in order. */
function pongServerForSuite(): { base: string; arrived: string[] } {
  const suite = { base: '', arrived: [] as string[] };
  let server: Server;
  beforeAll(async () => {
    server = createServer((request, response) => {
      suite.arrived.push(`${request.method} ${request.url}`);
      response.end('pong');
    });
    suite.base = await listenOnLoopback(server);
  });
  afterAll(() => new Promise((closed) => server.close(closed)));
  return suite;
}

describe('sending requests from the page through the real window', () => {
  let server: Server;
  let base = '';
  const held: ServerResponse[] = [];

  beforeAll(async () => {
    server = createServer((request, response) => {
      if (request.url === '/hold') {
        held.push(response);
        return;
      }
      if (request.url === '/compressed') {
        const coding = String(request.headers['accept-encoding']);
        response.setHeader('X-Zeta', '1');
        response.setHeader('Content-Type', 'text/html; charset=utf-8');
        response.setHeader('Content-Encoding', coding);
        response.setHeader('X-Alpha', '2');
        response.setHeader('Set-Cookie', ['a=1', 'b=2']);
        response.end(compressedPage(coding));
        return;
      }
      response.setHeader('Content-Type', 'text/plain');
      response.end('pong');
    });
    base = await listenOnLoopback(server);
  });

  afterAll(async () => {
    for (const response of held) response.end();
    await new Promise((closed) => server.close(closed));
  });

  it('answers a ResponseInfo, and a cancel ends a send still waiting for its head', async () => {
    const app = await DesktopApp.launch();
    try {
      const sendArgs = (requestId: string, url: string) => ({
        requestId, method: 'get', url, headers: {}, useSystemProxy: false, logRequest: false,
      });
      const answered = await app.invoke('send_http_request', sendArgs('e2e-1', `${base}/ping`));
      expect(answered, JSON.stringify(answered)).toMatchObject({ ok: { status: 200, statusText: 'OK', body: 'pong', contentType: 'text/plain', sizeBytes: 4 } });

      // Both calls run inside the page: the held send is not awaited before the cancel.
      const outcome = await app.execute(async (payload: string) => {
        const bridge = window.__VORQ_INTERNALS__!;
        const send = bridge.invoke('send_http_request', payload).then(
          () => 'answered',
          (error: unknown) => (error instanceof Error ? error.message : String(error)),
        );
        await new Promise((later) => setTimeout(later, 500));
        await bridge.invoke('cancel_http_request', JSON.stringify({ requestId: 'e2e-held' }));
        return send;
      }, JSON.stringify(sendArgs('e2e-held', `${base}/hold`)));
      expect(outcome).toBe('RequestCancelled');
      expect(held).toHaveLength(1);

      // A compressed answer the user asked for arrives decoded, counted as it came, its headers in the server's order
      // (listed inside the page: WebDriver's own transfer of an object does not keep member order).
      for (const coding of ['gzip', 'br']) {
        const args = { ...sendArgs(`e2e-${coding}`, `${base}/compressed`), headers: { 'accept-encoding': coding } };
        const info = await app.execute(async (payload: string) => {
          const answer = JSON.parse(await window.__VORQ_INTERNALS__!.invoke('send_http_request', payload)) as {
            body: string; sizeBytes: number; headers: Record<string, string>;
          };
          return { ...answer, headerNames: Object.keys(answer.headers) };
        }, JSON.stringify(args));
        expect(info.body, coding).toBe(page.toString());
        expect(info.sizeBytes, coding).toBe(compressedPage(coding).length);
        expect(info.headerNames.slice(0, 5), coding).toEqual(['x-zeta', 'content-type', 'content-encoding', 'x-alpha', 'set-cookie']);
        expect(info.headers['content-encoding']).toBe(coding);
        expect(info.headers['set-cookie']).toBe('a=1, b=2');
      }
    } finally {
      await app.quit();
    }
  });
});

describe('requests the back end must not send', () => {
  const pong = pongServerForSuite();

  it('a cancel sent at once after the send stops it, and a URL or method with a control character is refused', async () => {
    const app = await DesktopApp.launch();
    try {
      // Each cancel goes out in the same turn of the page as its send, so it may reach the back end before
      // the send's task has started.
      const outcomes = await app.execute(async (url: string) => {
        const bridge = window.__VORQ_INTERNALS__!;
        const sends = Array.from({ length: 20 }, (_, n) => {
          const requestId = `early-${n}`;
          const args = { requestId, method: 'POST', url: `${url}/early-${n}`, headers: {}, body: 'x', useSystemProxy: false, logRequest: true };
          const send = bridge.invoke('send_http_request', JSON.stringify(args)).then(
            () => 'answered',
            (error: unknown) => (error instanceof Error ? error.message : String(error)),
          );
          void bridge.invoke('cancel_http_request', JSON.stringify({ requestId }));
          return send;
        });
        return Promise.all(sends);
      }, pong.base);
      expect(outcomes).toEqual(Array(20).fill('RequestCancelled'));
      const logged = await app.invoke<Array<{ error?: string; status: number }>>('get_request_logs', { limit: 20 });
      expect(logged.ok?.map((entry) => [entry.status, entry.error])).toEqual(Array(20).fill([0, 'RequestCancelled']));
      // A cancel that lands after its send's task has started stops the wait, not a POST already on the wire:
      // which sends reached the server depends on the machine's timing. What nothing may do is answer.
      pong.arrived.length = 0;

      const refused = [
        [{ method: 'GET', url: `${pong.base}/echo\u0000.evil` }, 'NetworkError: builder error: the URL contains the control character \\x00'],
        [{ method: 'GET', url: `${pong.base}/echo\r\nX-Injected: 1` }, 'NetworkError: builder error: the URL contains the control character \\x0D'],
        [{ method: 'GET', url: '' }, 'NetworkError: builder error: empty URL'],
        [{ method: 'GET', url: `http://${'h'.repeat(1000)}/` }, 'NetworkError: builder error: invalid URL: the host name is longer than 253 characters'],
        [{ method: 'DELETE\u0000', url: `${pong.base}/echo` }, 'NetworkError: builder error: the method contains the control character \\x00'],
      ] as const;
      for (const [request, text] of refused) {
        const outcome = await app.invoke('send_http_request', { requestId: 'refused', headers: {}, useSystemProxy: false, logRequest: false, ...request });
        expect(outcome, JSON.stringify(request)).toEqual({ err: text });
      }
      const download = await app.invoke('download_release', { url: `${pong.base}/setup\u0000.deb`, destPath: '/tmp/never.deb', onProgress: { __channel: 1 } });
      expect(download).toEqual({ err: 'Download failed: builder error: the URL contains the control character \\x00' });
      expect(pong.arrived).toEqual([]);
    } finally {
      await app.quit();
    }
  });
});

describe('sends the back end must not refuse or stop', () => {
  // Answers as a server and, for absolute URLs, as the system proxy.
  const pong = pongServerForSuite();

  it('sends international and root-dotted names within DNS limits, lets a late cancel change nothing, and refuses long ids', async () => {
    // The driver reads the proxy variables too and reaches the app directly; the app ignores NO_PROXY.
    const app = await DesktopApp.launch({ env: { HTTP_PROXY: pong.base, NO_PROXY: '127.0.0.1,localhost', no_proxy: '127.0.0.1,localhost' } });
    try {
      const send = (requestId: string, url: string, useSystemProxy: boolean) =>
        app.invoke<{ status: number }>('send_http_request', { requestId, method: 'GET', url, headers: {}, useSystemProxy, logRequest: false });
      // 159 characters, 189 in DNS form; and a 253-character name written with its root dot.
      const international = `${Array(5).fill('\u00fc'.repeat(30)).join('.')}.test`;
      const rooted = `${Array(3).fill('a'.repeat(63)).join('.')}.${'b'.repeat(61)}.`;
      for (const host of [international, rooted]) {
        const outcome = await send(crypto.randomUUID(), `http://${host}/path`, true);
        expect(outcome.ok?.status, host).toBe(200);
        expect(pong.arrived.at(-1)).toBe(`GET ${new URL(`http://${host}/path`).href}`);
      }

      // Pressed just as its send answered: the same id then sends again.
      expect((await send('late', `${pong.base}/first`, false)).ok?.status).toBe(200);
      expect(await app.invoke('cancel_http_request', { requestId: 'late' })).toEqual({ ok: null });
      expect((await send('late', `${pong.base}/again`, false)).ok?.status).toBe(200);
      expect(pong.arrived.slice(-2)).toEqual(['GET /first', 'GET /again']);

      const longId = 'x'.repeat(1024 * 1024);
      const refusal = { err: 'Invalid request id: longer than 128 bytes' };
      expect(await app.invoke('cancel_http_request', { requestId: longId })).toEqual(refusal);
      expect(await send(longId, `${pong.base}/long-id`, false)).toEqual(refusal);
      expect(pong.arrived.at(-1)).toBe('GET /again');
    } finally {
      await app.quit();
    }
  });
});

describe('installer download from the page', () => {
  it('reports its progress on a channel, in order, and writes into Downloads', async () => {
    const installer = Buffer.alloc(300_000, 7);
    const server = createServer((_request, response) => {
      response.setHeader('Content-Length', String(installer.length));
      response.end(installer);
    });
    const url = `${await listenOnLoopback(server)}/vorq-setup.deb`;
    const home = mkdtempSync(join(tmpdir(), 'vorq-e2e-download-'));
    mkdirSync(join(home, 'Downloads'));
    const app = await DesktopApp.launch({ home });
    try {
      const destPath = join(home, 'Downloads', 'vorq-setup.deb');
      const outcome = await app.execute(async (args: { url: string; destPath: string }) => {
        const bridge = window.__VORQ_INTERNALS__!;
        const channel = bridge.nextId();
        const messages: string[] = [];
        // The raw member order of each message, as the page receives it.
        bridge.channels.set(channel, (message) => messages.push(Object.keys(message as object).join(',') + '=' + JSON.stringify(Object.values(message as object))));
        const raw = await bridge.invoke('download_release', JSON.stringify({ ...args, onProgress: { __channel: channel } }));
        return { written: JSON.parse(raw), messages };
      }, { url, destPath });
      expect(outcome.written).toBe(installer.length);
      const size = installer.length;
      expect(outcome.messages).toEqual([
        'loaded,total,percent=[0,0,0]',
        `loaded,total,percent=[${size},${size},95]`,
        `loaded,total,percent=[${size},${size},100]`,
      ]);
      expect(readFileSync(destPath).equals(installer)).toBe(true);

      const refused = await app.invoke('download_release', { url, destPath: join(home, 'elsewhere.deb'), onProgress: { __channel: 999 } });
      expect(refused.err).toMatch(/^Save error: /);
    } finally {
      await app.quit();
      rmSync(home, { recursive: true, force: true });
      await new Promise((closed) => server.close(closed));
    }
  });
});
