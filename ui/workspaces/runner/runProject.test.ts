import { describe, expect, it, vi } from 'vitest';
import type { OutgoingRequest, StoredResponseInfo } from '../../requests';
import { normalizeRequest, normalizeWorkspace } from '../service/records';
import { exampleName, runProject, type RunServices } from './runProject';
import { projectTargets } from './runTargets';
import { installFakeBridge } from '../../platform/testing/fakeBridge';
import { sendTarget, sendTimeLimit, type TargetSender } from './sendTarget';

function response(status: number, statusText = '', timeMs = 5): StoredResponseInfo {
  return { status, statusText, ok: status < 400, timeMs, sizeBytes: 2, headers: { 'content-type': 'application/json' }, body: '{}', contentType: 'application/json' };
}

function sender(perform: TargetSender['perform'], timeLimit: TargetSender['timeLimit'] = () => undefined): TargetSender {
  return { perform, timeLimit, useSystemProxy: false };
}

const record = (fields: Record<string, unknown>) => normalizeRequest({ id: 1, name: 'Probe', method: 'GET', url: 'http://svc.test/a', ...fields });

describe('sending one request of a run', () => {
  it.each([
    ['an empty URL', record({ url: '  ' }), () => Promise.resolve(response(200)), 'Missing URL'],
    ['an error object', record({}), () => Promise.reject(new Error('Code: ERR_NETWORK')), 'Code: ERR_NETWORK'],
    ['a bare error text from the back end', record({}), () => Promise.reject('error sending request for url (http://svc.test/a)'), 'Request failed'],
    ['no response object', record({}), () => Promise.resolve(null), 'No response'],
    [
      'a header name that cannot be sent',
      record({ headers: [{ key: 'X Trace', value: '1' }] }),
      () => Promise.resolve(response(200)),
      expect.stringContaining('Header row 1: "X Trace" is not a valid header name'),
    ],
  ])('fails for %s', async (_case, request, perform, message) => {
    const outcome = await sendTarget(request, [], sender(perform));
    expect(outcome).toEqual({ ok: false, message });
  });

  it('reports a send that outlived its time limit as such', async () => {
    const limit = new AbortController();
    const perform = (_request: OutgoingRequest, signal?: AbortSignal) =>
      new Promise<StoredResponseInfo>((_resolve, reject) => signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))));
    const pending = sendTarget(record({}), [], sender(perform, () => limit.signal));
    limit.abort();
    expect(await pending).toEqual({ ok: false, message: 'No answer within 20 s' });
  });

  it('in a browser, ends a send that gets no answer after 20 s, so a stopped run always ends', async () => {
    vi.useFakeTimers();
    try {
      let settled = false;
      const silent = (_request: OutgoingRequest, signal?: AbortSignal) =>
        new Promise<StoredResponseInfo>((_resolve, reject) => signal?.addEventListener('abort', () => reject(signal.reason)));
      const pending = sendTarget(record({}), [], sender(silent, sendTimeLimit)).finally(() => (settled = true));
      await vi.advanceTimersByTimeAsync(19_999);
      expect(settled).toBe(false);
      await vi.advanceTimersByTimeAsync(1);
      expect(await pending).toEqual({ ok: false, message: 'No answer within 20 s' });
    } finally {
      vi.useRealTimers();
    }
  });

  it('inside the desktop shell leaves the time limit to the back end', () => {
    const bridge = installFakeBridge(() => null);
    try {
      expect(sendTimeLimit()).toBeUndefined();
    } finally {
      bridge.remove();
    }
  });

  it('substitutes the run’s variables into URL, query, headers, authorisation and body', async () => {
    const perform = vi.fn(async (_request: OutgoingRequest) => response(200));
    const request = record({
      method: 'POST',
      url: '{{host}}/items',
      params: [{ key: 'q', value: '{{term}}', enabled: true }],
      headers: [{ key: 'X-Trace', value: '{{trace}}', enabled: true }, { key: 'X-Off', value: 'x', disabled: true }],
      auth_type: 'bearer',
      auth: { token: '{{token}}' },
      body_type: 'json',
      body: '{"name": "{{term}}"}',
    });
    const variables = [
      { name: 'host', value: 'api.test' },
      { name: 'term', value: 'tea' },
      { name: 'trace', value: 't-1' },
      { name: 'token', value: 'secret' },
    ];
    await sendTarget(request, variables, sender(perform));
    expect(perform.mock.calls[0]![0]).toEqual({
      method: 'POST',
      url: 'http://api.test/items?q=tea',
      headers: { 'x-trace': 't-1', authorization: 'Bearer secret', 'content-type': 'application/json' },
      body: '{"name":"tea"}',
      useSystemProxy: false,
    });
  });

  it('keeps a content type typed in lower case and adds no second one', async () => {
    const perform = vi.fn(async (_request: OutgoingRequest) => response(200));
    const request = record({ method: 'PUT', headers: [{ key: 'content-type', value: 'application/vnd.x+json', enabled: true }], body_type: 'json', body: '{}' });
    await sendTarget(request, [], sender(perform));
    expect(perform.mock.calls[0]![0].headers).toEqual({ 'content-type': 'application/vnd.x+json' });
  });

  it('sends unresolved references as text', async () => {
    const perform = vi.fn(async (_request: OutgoingRequest) => response(200));
    await sendTarget(record({ url: 'http://svc.test/{{missing}}' }), [], sender(perform));
    expect(perform.mock.calls[0]![0].url).toBe('http://svc.test/{{missing}}');
  });
});

const five = normalizeWorkspace({
  id: 1,
  projects: [{ id: 2, name: 'P', folders: [{ id: 3, name: 'F', requests: [1, 2, 3, 4, 5].map((id) => ({ id, order: id, name: `R${id}`, url: `http://svc.test/${id}` })) }] }],
});
const targets = projectTargets(five, 2);

function services(overrides: Partial<RunServices> = {}) {
  const snapshots: string[][] = [];
  const examples: Array<[number, Record<string, unknown>]> = [];
  let clock = 0;
  const run: RunServices = {
    sender: sender(async () => response(200, 'OK')),
    createExample: async (requestId, payload) => void examples.push([requestId, payload]),
    isStopped: () => false,
    onRows: (rows) => snapshots.push(rows.map((row) => row.status)),
    now: () => (clock += 10),
    ...overrides,
  };
  return { run, snapshots, examples };
}

describe('a run over a project', () => {
  it('treats every status as an answer and names each example after the request and its code', async () => {
    const codes = [200, 500, 404, 201, 302];
    let call = 0;
    const { run, examples } = services({ sender: sender(async () => response(codes[call++]!, 'Text')) });
    const rows = await runProject(targets, [], run);
    expect(rows.map((row) => [row.status, row.statusCode])).toEqual(codes.map((code) => ['success', code]));
    expect(examples.map(([requestId, payload]) => [requestId, payload.name])).toEqual(codes.map((code, i) => [i + 1, `R${i + 1} — ${code}`]));
    expect(examples[1]![1]).toMatchObject({ method: 'GET', url: 'http://svc.test/2', response: '{}' });
    expect(exampleName('List users', 500)).toBe('List users \u2014 500');
  });

  it('resets every row before the first send, then sends one at a time', async () => {
    let inFlight = 0;
    let most = 0;
    const { run, snapshots } = services({
      sender: sender(async () => {
        most = Math.max(most, ++inFlight);
        await Promise.resolve();
        inFlight -= 1;
        return response(200);
      }),
    });
    await runProject(targets, [], run);
    expect(snapshots[0]).toEqual(['idle', 'idle', 'idle', 'idle', 'idle']);
    expect(snapshots[1]).toEqual(['running', 'idle', 'idle', 'idle', 'idle']);
    expect(most).toBe(1);
  });

  it('stopped while the third runs: the third finishes and is saved, the rest are skipped as cancelled', async () => {
    let stopped = false;
    let call = 0;
    const { run, examples } = services({
      isStopped: () => stopped,
      sender: sender(async () => {
        call += 1;
        if (call === 3) stopped = true;
        return response(200, 'OK');
      }),
    });
    const rows = await runProject(targets, [], run);
    expect(rows.map((row) => [row.status, row.message])).toEqual([
      ['success', 'OK'],
      ['success', 'OK'],
      ['success', 'OK'],
      ['skipped', 'Cancelled'],
      ['skipped', 'Cancelled'],
    ]);
    expect(examples).toHaveLength(3);
  });

  it('keeps a row’s status when its example cannot be saved, and times answers that carry no time', async () => {
    const { run } = services({
      sender: sender(async () => response(204, 'No Content', 0)),
      createExample: () => Promise.reject(new Error('offline')),
    });
    const [first] = await runProject(targets.slice(0, 1), [], run);
    expect(first).toMatchObject({ status: 'success', statusCode: 204, message: 'Response received but example save failed', durationMs: 10 });
  });

  it('marks a failed send as an error with the measured time and saves no example', async () => {
    const { run, examples } = services({ sender: sender(() => Promise.reject(new Error('refused'))) });
    const [first] = await runProject(targets.slice(0, 1), [], run);
    expect(first).toMatchObject({ status: 'error', statusCode: null, message: 'refused', durationMs: 10 });
    expect(examples).toEqual([]);
  });
});
