import { createServer, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { useAppSettingsStore } from '../kit/settings/appSettingsStore';
import { HttpClientError } from '../platform';
import { installFakeBridge, responseInfo } from '../platform/testing/fakeBridge';
import { BROWSER_FILE_PART_MESSAGE, formatRequestError, performHttpRequest, type OutgoingRequest } from './transport';

const request = (overrides: Partial<OutgoingRequest> = {}): OutgoingRequest => ({
  method: 'POST',
  url: 'http://127.0.0.1:9/x',
  headers: { 'X-A': '1' },
  body: '',
  ...overrides,
});

const isAbortError = (error: unknown) => error instanceof DOMException && error.name === 'AbortError';

describe('inside the desktop shell', () => {
  afterEach(() => {
    delete window.__VORQ_INTERNALS__;
    useAppSettingsStore.getState().setUseSystemProxyForRequests(false);
  });

  it('sends an empty body as null, logs the request, and takes the proxy setting at call time', async () => {
    const bridge = installFakeBridge(() => responseInfo(204, ''));
    useAppSettingsStore.getState().setUseSystemProxyForRequests(true);
    const answer = await performHttpRequest(request());
    await performHttpRequest(request({ useSystemProxy: false }));
    await performHttpRequest(request({ useSystemProxy: null }));
    expect(bridge.calls[2]!.args.useSystemProxy).toBe(true);
    expect(bridge.calls[0]!.args).toMatchObject({ body: null, multipartParts: null, useSystemProxy: true, logRequest: true });
    expect(bridge.calls[1]!.args.useSystemProxy).toBe(false);
    expect(answer).toEqual({
      status: 204,
      statusText: '',
      ok: true,
      timeMs: 1,
      sizeBytes: 0,
      headers: {},
      body: '',
      contentType: 'application/json',
    });
  });

  it('sends nothing for a signal that is already aborted', async () => {
    const bridge = installFakeBridge(() => responseInfo(200, ''));
    const controller = new AbortController();
    controller.abort();
    await expect(performHttpRequest(request(), controller.signal)).rejects.toSatisfy(isAbortError);
    expect(bridge.calls).toHaveLength(0);
  });

  it('rejects at once on abort and cancels the same request id in the back end', async () => {
    let finish: (value: unknown) => void = () => {};
    const bridge = installFakeBridge(({ cmd }) =>
      cmd === 'send_http_request' ? new Promise((resolve) => (finish = resolve)) : null,
    );
    const controller = new AbortController();
    const pending = performHttpRequest(request(), controller.signal);
    await Promise.resolve();
    controller.abort();
    await expect(pending).rejects.toSatisfy(isAbortError);
    finish(responseInfo(200, 'late'));
    const [send, cancel] = bridge.calls;
    expect(cancel).toMatchObject({ cmd: 'cancel_http_request', args: { requestId: send!.args.requestId } });
  });

  it('cancels nothing when the signal aborts after the answer', async () => {
    const bridge = installFakeBridge(() => responseInfo(200, ''));
    const controller = new AbortController();
    await performHttpRequest(request(), controller.signal);
    controller.abort();
    expect(bridge.calls.map((call) => call.cmd)).toEqual(['send_http_request']);
  });

  it('passes the back end\'s error text on unchanged', async () => {
    installFakeBridge(() => {
      throw 'NetworkError: dns failed';
    });
    await expect(performHttpRequest(request())).rejects.toBe('NetworkError: dns failed');
  });
});

describe('in a plain browser', () => {
  let server: Server;
  let origin = '';
  const seen: Array<{ body: string; method: string; contentType?: string }> = [];
  const held: ServerResponse[] = [];

  beforeAll(async () => {
    server = createServer((req, res) => {
      if (req.url === '/hold') {
        held.push(res);
        return;
      }
      let body = '';
      req.on('data', (chunk) => (body += chunk));
      req.on('end', () => {
        seen.push({ body, method: req.method ?? '', contentType: req.headers['content-type'] ?? '' });
        if (req.url === '/plain') {
          res.removeHeader('Content-Type');
          res.writeHead(418);
          res.end('héllo');
          return;
        }
        res.writeHead(200, { 'Content-Type': 'application/json', 'Set-Thing': ['a', 'b'] });
        res.end('{"ok":true}');
      });
    });
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
    origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  });
  afterAll(() => {
    for (const response of held) response.destroy();
    return new Promise<void>((resolve) => server.close(() => resolve()));
  });

  it('rejects with the abort error when aborted during the exchange', async () => {
    const controller = new AbortController();
    const sending = performHttpRequest(request({ url: `${origin}/hold`, method: 'GET' }), controller.signal);
    await vi.waitFor(() => expect(held).toHaveLength(1));
    controller.abort();
    await expect(sending).rejects.toSatisfy(isAbortError);
  });

  it('sends the text parts of a multipart body as form data with the browser\'s boundary', async () => {
    await performHttpRequest(
      request({
        url: `${origin}/form`,
        headers: { 'content-type': 'multipart/form-data' },
        multipartParts: [
          { kind: 'text', fieldName: 'a', value: '1' },
          { kind: 'text', fieldName: 'b', value: 'two' },
        ],
      }),
    );
    const sent = seen.at(-1)!;
    expect(sent.contentType).toMatch(/^multipart\/form-data; boundary=/);
    expect(sent.body).toContain('name="a"\r\n\r\n1');
    expect(sent.body).toContain('name="b"\r\n\r\ntwo');
  });

  it('stops a multipart send that holds a file part instead of sending an empty body', async () => {
    const before = seen.length;
    await expect(
      performHttpRequest(
        request({ url: `${origin}/form`, multipartParts: [{ kind: 'file', fieldName: 'f', filePath: '/tmp/x', fileName: 'x' }] }),
      ),
    ).rejects.toThrow(BROWSER_FILE_PART_MESSAGE);
    expect(seen).toHaveLength(before);
  });

  // fetch would drop the line break, encode the NUL or fetch the page itself:
  // another request than the one shown.
  it.each([
    ['a NUL in the URL', 'GET', '/json\u0000.evil', 'The URL contains the control character \\x00; nothing was sent.'],
    ['a line break in the URL', 'GET', '/json\r\nX-Injected: 1', 'The URL contains the control character \\x0D; nothing was sent.'],
    ['a tab in the URL', 'GET', '/js\ton', 'The URL contains the control character \\x09; nothing was sent.'],
    ['a control character in the method', 'PO\u0000ST', '/json', 'The method contains the control character \\x00; nothing was sent.'],
    ['an empty URL', 'GET', null, 'The URL is empty; nothing was sent.'],
  ])('refuses %s before anything is sent', async (_case, method, path, message) => {
    const before = seen.length;
    const failure = await performHttpRequest(request({ method, url: path === null ? '' : `${origin}${path}` })).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(HttpClientError);
    expect(failure).toMatchObject({ code: 'ERR_INVALID_REQUEST', message });
    expect(formatRequestError(failure)).toBe(`Code: ERR_INVALID_REQUEST\n${message}`);
    expect(seen).toHaveLength(before);
  });

  it('accepts every status, measures UTF-8 size and defaults the content type', async () => {
    const answer = await performHttpRequest(request({ url: `${origin}/plain`, method: 'GET' }));
    expect(answer).toMatchObject({ status: 418, ok: false, body: 'héllo', sizeBytes: 6, contentType: 'text/plain' });
    expect(seen.at(-1)).toMatchObject({ method: 'GET', body: '' });
  });

  it('sends the body and joins repeated headers', async () => {
    const answer = await performHttpRequest(request({ url: `${origin}/json`, body: '{"a":1}' }));
    expect(seen.at(-1)).toMatchObject({ method: 'POST', body: '{"a":1}' });
    expect(answer.headers['set-thing']).toBe('a, b');
    expect(answer.contentType).toBe('application/json');
  });
});

describe('formatRequestError', () => {
  it.each([
    ['null', null, 'Unknown error'],
    ['a text', 'NetworkError: x', 'NetworkError: x'],
    ['an exception', new TypeError('bad'), 'bad'],
    ['an object with a message', { message: 'm' }, 'm'],
    ['an object with a blank message', { message: '  ' }, '[object Object]'],
    ['a number', 5, '5'],
    ['an abort', new DOMException('The operation was aborted.', 'AbortError'), 'The operation was aborted.'],
    ['a bare client error', new HttpClientError('Network Error', { code: 'ERR_NETWORK' }), 'Code: ERR_NETWORK\nNetwork Error'],
    ['a client error without code or message', new HttpClientError(''), 'Request failed'],
  ])('%s', (_name, error, text) => {
    expect(formatRequestError(error)).toBe(text);
  });

  it('writes code, message, status and cut response data of a client error', () => {
    const error = new HttpClientError('Request failed', {
      code: 'ERR_BAD_RESPONSE',
      response: { status: 500, statusText: 'Internal Server Error', headers: {}, data: 'x'.repeat(5000) },
    });
    expect(formatRequestError(error)).toBe(
      `Code: ERR_BAD_RESPONSE\nRequest failed\nStatus: 500 Internal Server Error\n${'x'.repeat(4000)}\n…`,
    );
  });
});
