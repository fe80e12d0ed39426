import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { DesktopApp, sleep } from './harness';

// The bridge's answers once corrupted the engine's memory, and the window
// died after tens of thousands of calls. Only a loop inside the page makes
// calls fast enough to reach that within a test.
const CALLS = 200_000;
// One WebDriver script runs at most this long, well inside its time limit.
const SLICE_MS = 8_000;
// WebKit drops the context that answers are made in after ten idle seconds.
const IDLE_PAST_RECYCLE_MS = 12_500;

interface Slice {
  calls: number;
  failures: string[];
}

describe('the page bridge under sustained traffic', () => {
  let app: DesktopApp;
  let server: Server;
  let origin: string;

  beforeAll(async () => {
    server = createServer((request, response) => {
      if (request.method === 'POST') {
        // Echoes the body it received, byte for byte.
        request.pipe(response);
        return;
      }
      const delay = Number(new URL(request.url ?? '/', 'http://x').searchParams.get('delay') ?? 0);
      setTimeout(() => {
        response.setHeader('Content-Type', 'application/json');
        response.end(JSON.stringify({ path: request.url }));
      }, delay);
    });
    await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
    origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
    app = await DesktopApp.launch();
  });

  afterAll(async () => {
    await app?.quit();
    await new Promise((done) => server?.close(done));
  });

  it(`answers ${CALLS.toLocaleString('en')} calls from a loop in the page, and the process lives`, async () => {
    const pid = app.appPid();
    expect(pid).toBeDefined();
    let made = 0;
    const failures: string[] = [];
    while (made < CALLS) {
      // The page's own reads, with a value in every answer; 16 in flight.
      const slice = await app.execute(
        async (budget: number, sliceMs: number): Promise<Slice> => {
          const bridge = window.__VORQ_INTERNALS__!;
          const calls: [string, string][] = [
            ['plugin:app|version', '{}'],
            ['get_request_logs', '{"limit":150}'],
            ['load_response_display_store_cmd', '{}'],
            ['get_request_logs', '{"limit":2000}'],
          ];
          const end = performance.now() + sliceMs;
          const result: Slice = { calls: 0, failures: [] };
          const worker = async (offset: number) => {
            for (let i = offset; result.calls < budget && performance.now() < end; i++) {
              const [name, payload] = calls[i % calls.length]!;
              result.calls++;
              try {
                const raw = await bridge.invoke(name, payload);
                if (raw === undefined || raw === '') throw new Error(`${name} answered nothing`);
                JSON.parse(raw);
              } catch (error) {
                if (result.failures.length < 5) result.failures.push(`${name}: ${String(error)}`);
              }
            }
          };
          await Promise.all(Array.from({ length: 16 }, (_, lane) => worker(lane)));
          return result;
        },
        CALLS - made,
        SLICE_MS,
      );
      made += slice.calls;
      failures.push(...slice.failures);
      expect(failures).toEqual([]);
    }
    expect(made).toBeGreaterThanOrEqual(CALLS);
    expect(app.appPid()).toBe(pid);
  });

  it('carries long arguments and answers exactly, emoji and accents included', async () => {
    // Either parity would put a cut of the text between the two halves of some emoji.
    for (const lead of ['', 'x']) {
      const outcome = await app.execute(async (url: string, first: string) => {
        const body = first + '\u{1F600}é'.repeat(400_000);
        const raw = await window.__VORQ_INTERNALS__!.invoke('send_http_request', JSON.stringify({
          requestId: `long-${first}`, method: 'POST', url, headers: { 'Content-Type': 'text/plain; charset=utf-8' },
          body, multipartParts: null, useSystemProxy: false, logRequest: false,
        }));
        const answer = JSON.parse(raw) as { status: number; body: string };
        return { status: answer.status, same: answer.body === body, length: answer.body.length };
      }, `${origin}/echo`, lead);
      expect(outcome).toEqual({ status: 200, same: true, length: lead.length + 1_200_000 });
    }
  });

  it('keeps the page\'s call order when a small call follows a long argument still going out', async () => {
    const stored = await app.execute(async () => {
      const bridge = window.__VORQ_INTERNALS__!;
      const entry = (url: string, body: string) => ({
        response: { status: 200, statusText: 'OK', ok: true, timeMs: 1, sizeBytes: body.length, headers: {}, body, contentType: 'text/plain' },
        errorMessage: null, failedRequest: { method: 'GET', url }, cancelled: false,
      });
      // Made at once, one after the other: the long one must still land first.
      const first = bridge.invoke('set_response_display_cmd', JSON.stringify({ key: 'order', entry: entry('http://first/', 'x'.repeat(3_000_000)) }));
      const second = bridge.invoke('set_response_display_cmd', JSON.stringify({ key: 'order', entry: entry('http://second/', 'y') }));
      await Promise.all([first, second]);
      const snapshot = JSON.parse(await bridge.invoke('load_response_display_store_cmd', '{}'));
      return snapshot.entries.order.failedRequest.url as string;
    });
    expect(stored).toBe('http://second/');
  });

  it('answers a send that outlasts the idle time after which WebKit replaces its answer context', async () => {
    const pid = app.appPid();
    // Nothing else crosses the bridge while the send waits on the server.
    const outcome = await app.invoke<{ status: number; body: string }>('send_http_request', {
      requestId: 'slow-1',
      method: 'GET',
      url: `${origin}/slow?delay=${IDLE_PAST_RECYCLE_MS}`,
      headers: {},
      body: null,
      multipartParts: null,
      useSystemProxy: false,
      logRequest: false,
    });
    expect(outcome.err).toBeUndefined();
    expect(outcome.ok?.status).toBe(200);
    expect(JSON.parse(outcome.ok!.body)).toEqual({ path: `/slow?delay=${IDLE_PAST_RECYCLE_MS}` });

    // And the bridge goes on answering in the context that follows.
    for (let i = 0; i < 200; i++) {
      expect((await app.invoke<string>('plugin:app|version')).ok).toEqual(expect.any(String));
    }
    await sleep(100);
    expect(app.appPid()).toBe(pid);
  }, 120_000);
});
