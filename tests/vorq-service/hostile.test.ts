// @vitest-environment node
// Calls a hostile caller or a careless member could make. Each must be
// refused or answered while the service stays up and every workspace stays
// readable, unchanged by a refused call.
import { spawn, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import { request } from 'node:http';
import { connect } from 'node:net';
import { createInterface } from 'node:readline';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { WebSocket } from 'ws';
import { MAX_BODY_BYTES, MAX_FOLDER_DEPTH, MAX_OPEN_BODY_BYTES, startVorqService, type VorqService } from './server.mjs';

let service: VorqService;

beforeAll(async () => {
  service = await startVorqService({ log: () => {}, testControls: true });
});
afterAll(() => service.close());

async function call(method: string, path: string, token?: string, body?: unknown) {
  const response = await fetch(`${service.apiBaseUrl}${path}`, {
    method,
    headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: `Bearer ${token}` } : {}) },
    body: body === undefined ? undefined : typeof body === 'string' ? body : JSON.stringify(body),
  });
  return { status: response.status, body: (await response.json()) as Record<string, any> };
}

interface RawReply {
  status: number;
  body: Record<string, any>;
  /** Body bytes the client had written when the answer came. */
  sent: number;
}

interface RawBody {
  /** Bytes to send; `fill` repeated up to `total` when absent. */
  text?: Buffer;
  total: number;
  declared: boolean;
  token?: string;
  method?: string;
}

/**
 * Sends a body in 1 MiB chunks, declared or streamed, and stops writing
 * once the answer is in: a service that waits for the whole body before
 * answering never answers a body that never ends, and one that refuses a
 * body only once it has it whole has it sent whole.
 */
function postRaw(path: string, { text, total, declared, token, method = 'POST' }: RawBody): Promise<RawReply> {
  return new Promise((resolve, reject) => {
    let sent = 0;
    let answered = false;
    const fill = Buffer.alloc(1024 * 1024, 0x20);
    const req = request(`${service.apiBaseUrl}${path}`, {
      method,
      headers: { 'Content-Type': 'application/json', ...(declared ? { 'Content-Length': total } : {}), ...(token ? { Authorization: `Bearer ${token}` } : {}) },
    });
    req.on('response', (res) => {
      answered = true;
      const parts: Buffer[] = [];
      res.on('data', (part: Buffer) => parts.push(part));
      res.on('end', () => {
        resolve({ status: res.statusCode ?? 0, body: JSON.parse(Buffer.concat(parts).toString('utf8')), sent });
        req.destroy();
      });
    });
    // Writes cut off by the service's hang-up are expected; the answer counts.
    req.on('error', (error) => (answered ? undefined : reject(error)));
    const write = () => {
      while (!answered && sent < total) {
        const chunk = text ? text.subarray(sent, sent + fill.length) : fill.subarray(0, Math.min(fill.length, total - sent));
        sent += chunk.length;
        if (!req.write(chunk)) return;
      }
      if (!answered) req.end();
    };
    req.on('drain', write);
    req.flushHeaders();
    write();
  });
}

async function ownWorkspace(mobile: string) {
  const { token } = service.createSession(mobile);
  return { token, workspaceId: (await call('GET', '/workspaces', token)).body.data.workspaces[0].id as number };
}

const tree = async (token: string, workspaceId: number) => call('GET', `/workspaces/${workspaceId}`, token);

/** The JSON text of lists nested `levels` deep, `[[[…]]]`, written without a JSON writer that could not go that deep. */
function nestedText(levels: number): string {
  return `${'['.repeat(levels)}${']'.repeat(levels)}`;
}

const nested = (levels: number): unknown => JSON.parse(nestedText(levels));

let numbers = 0;
const nextMobile = () => `0914${String(++numbers).padStart(7, '0')}`;

const MiB = 1024 * 1024;
// Written before any call: seconds spent writing them on a busy machine
// between two calls could let the service close a kept-alive connection
// just as the next call goes out on it.
const raw = 'x'.repeat(MAX_BODY_BYTES + MiB);
const project = JSON.stringify({ name: raw });
const collection = JSON.stringify({ info: { name: 'Big' }, item: [{ name: 'Large body', request: { method: 'POST', url: 'http://h/', body: { mode: 'raw', raw } } }] });

describe('bodies too large to hold', () => {
  it.each([
    ['a 600 MiB sign-in with its length declared', '/login', { total: 600 * MiB, declared: true }, '64 KiB', false],
    ['a sign-in streamed without a length past its limit', '/login', { total: MAX_OPEN_BODY_BYTES + 4 * MiB, declared: false }, '64 KiB', false],
    ["a member's call streamed without a length past the limit", '/workspaces', { total: MAX_BODY_BYTES + 64 * MiB, declared: false }, '32 MiB', true],
  ])('refuses %s with 413 while reading, and serves on', async (_name, path, body, limit, signedIn) => {
    const token = signedIn ? service.createSession(nextMobile()).token : undefined;
    const reply = await postRaw(path, { ...body, token });
    expect(reply.status).toBe(413);
    expect(reply.body).toEqual({ status: false, message: `The body is larger than the ${limit} this call takes.` });
    expect(reply.sent).toBeLessThan(body.total);
    expect((await call('POST', '/login', undefined, { mobile: '09140000000', step: 1 })).status).toBe(200);
  });

  it('answers 401 to a call without a valid token before reading its body', async () => {
    const { workspaceId } = await ownWorkspace(nextMobile());
    // Declared far above the import limit; the answer comes after the first megabyte.
    const reply = await postRaw(`/workspace/${workspaceId}/import`, { total: 600 * MiB, declared: true, token: 'forged' });
    expect(reply).toMatchObject({ status: 401, body: { status: false, message: 'Unauthenticated.' } });
    expect(reply.sent).toBeLessThan(600 * MiB);
  });

  it('takes an import above the limit of other calls', async () => {
    const { token, workspaceId } = await ownWorkspace(nextMobile());
    expect((await call('POST', `/workspace/${workspaceId}/projects`, token, project)).status).toBe(413);
    const imported = await call('POST', `/workspace/${workspaceId}/import`, token, collection);
    expect(imported.status).toBe(200);
    expect(imported.body.data.folders[0].requests[0].body).toHaveLength(raw.length);
  });
});

describe('values that could not be written back', () => {
  /** A workspace with one request, its example and one variable, as the app makes them. */
  async function seeded() {
    const { token, workspaceId } = await ownWorkspace(nextMobile());
    const project = (await call('POST', `/workspace/${workspaceId}/projects`, token, { name: 'API', color: 'red' })).body.data;
    const folder = (await call('POST', `/project/${project.id}/folders`, token, { name: 'Orders' })).body.data;
    const headers = JSON.stringify([{ key: 'Accept', value: 'application/json', disabled: false, order: 1, status: 1 }]);
    const saved = (await call('POST', `/folder/${folder.id}/requests`, token, { name: 'List', method: 'GET', url: 'http://h/', headers, params: '[]' })).body.data;
    const example = (await call('POST', `/request/${saved.id}/examples`, token, { name: 'OK', response: '{}', response_info: '{"status":200}' })).body.data;
    const variable = (await call('POST', `/project/${project.id}/environments`, token, { name: 'base', value: 'http://h' })).body.data;
    return { token, workspaceId, project, folder, request: saved, example, variable };
  }
  type Seeded = Awaited<ReturnType<typeof seeded>>;

  const cases: Array<[string, (ids: Seeded) => [string, string, unknown], string | RegExp]> = [
    ['request headers nested 5,000 deep', (ids) => ['PATCH', `/folder/${ids.folder.id}/requests/${ids.request.id}`, `{"headers": ${nestedText(5000)}}`], 'The body nests values more than 32 levels deep.'],
    ['request headers as rows holding lists', (ids) => ['PATCH', `/folder/${ids.folder.id}/requests/${ids.request.id}`, { headers: [{ key: ['a'], value: 'b' }] }], /^The headers field must be a list of rows/],
    ['request params as a number', (ids) => ['PATCH', `/folder/${ids.folder.id}/requests/${ids.request.id}`, { name: 'Renamed', params: 7 }], /^The params field must be/],
    ['a request authorisation nested deep', (ids) => ['PATCH', `/folder/${ids.folder.id}/requests/${ids.request.id}`, { auth: { a: { b: { c: { d: { e: 1 } } } } } }], /^The auth field must be a value nested at most/],
    ['a new request whose body is an object', (ids) => ['POST', `/folder/${ids.folder.id}/requests`, { name: 'New', body: { a: 1 } }], /^The body field must be/],
    ['example details nested deep', (ids) => ['PATCH', `/request/${ids.request.id}/examples/${ids.example.id}`, { response_info: nested(20) }], /^The response_info field must be/],
    ['a project colour that is a list', (ids) => ['PATCH', `/workspace/${ids.workspaceId}/projects/${ids.project.id}`, { color: ['red'] }], /^The color field must be/],
    ['a variable value that is an object', (ids) => ['PATCH', `/project/${ids.project.id}/environments/${ids.variable.id}`, { value: { a: 1 } }], /^The value field must be/],
  ];

  it.each(cases)('refuses %s with 422 and keeps the records readable and unchanged', async (_name, change, message) => {
    const ids = await seeded();
    const before = await tree(ids.token, ids.workspaceId);
    const [method, path, body] = change(ids);
    const reply = await call(method, path, ids.token, body);
    expect(reply.status).toBe(422);
    expect(reply.body).toMatchObject({ status: false, message: expect.stringMatching(message) });
    expect(await tree(ids.token, ids.workspaceId)).toEqual(before);
  });

  it('keeps what the app writes: rows as JSON text or as a list, an authorisation as text or object', async () => {
    const ids = await seeded();
    const rows = [{ key: 'X-Id', value: 7, disabled: false }];
    const path = `/folder/${ids.folder.id}/requests/${ids.request.id}`;
    const reply = await call('PATCH', path, ids.token, { headers: rows, params: JSON.stringify(rows), auth_type: 'bearer_token', auth: { token: 't' }, auth_send: null });
    expect(reply.status).toBe(200);
    expect(reply.body.data).toMatchObject({ headers: rows, params: JSON.stringify(rows), auth: { token: 't' } });
  });

  it('answers 500 to a reply it cannot write, and serves on', async () => {
    const ids = await seeded();
    // As a records file written before these checks could hold.
    service.store.requests.get(ids.request.id)!.headers = nested(20_000);
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    try {
      expect(await tree(ids.token, ids.workspaceId)).toMatchObject({ status: 500, body: { status: false } });
    } finally {
      error.mockRestore();
      service.store.requests.get(ids.request.id)!.headers = '[]';
    }
    expect((await tree(ids.token, ids.workspaceId)).status).toBe(200);
  });
});

describe('imports that are too deep or fail half-way', () => {
  /** The text of a collection whose folders nest `levels` deep, a request in the innermost. */
  function deepCollection(levels: number): string {
    const request = '{"name": "Innermost", "request": {"method": "GET", "url": "http://h/"}}';
    return `{"info": {"name": "Deep"}, "item": ${'[{"name": "Level", "item": '.repeat(levels)}[${request}]${'}]'.repeat(levels)}}`;
  }

  it('refuses 3,000 nested folders with 422 before creating anything', async () => {
    const { token, workspaceId } = await ownWorkspace(nextMobile());
    const reply = await call('POST', `/workspace/${workspaceId}/import`, token, deepCollection(3000));
    expect(reply.status).toBe(422);
    expect(reply.body.message).toBe(`The collection nests folders more than ${MAX_FOLDER_DEPTH} levels deep; move the deepest ones up and import it again.`);
    expect(await tree(token, workspaceId)).toMatchObject({ status: 200, body: { data: { projects: [] } } });
  });

  it(`takes folders ${MAX_FOLDER_DEPTH} deep, and refuses a request that nests values deep`, async () => {
    const { token, workspaceId } = await ownWorkspace(nextMobile());
    expect((await call('POST', `/workspace/${workspaceId}/import`, token, deepCollection(MAX_FOLDER_DEPTH))).status).toBe(200);
    const deepAuth = { info: { name: 'Auth' }, item: [{ name: 'R', request: { url: 'http://h/', auth: { type: 'bearer', bearer: nested(40) } } }] };
    const reply = await call('POST', `/workspace/${workspaceId}/import`, token, deepAuth);
    expect(reply.status).toBe(422);
    expect(reply.body.message).toMatch(/nests values more than 32 levels deep/);
    expect((await tree(token, workspaceId)).body.data.projects.map((project: { name: string }) => project.name)).toEqual(['Deep']);
  });

  it('keeps nothing of an import that fails half-way', async () => {
    const { token, workspaceId } = await ownWorkspace(nextMobile());
    const collection = { info: { name: 'Half' }, item: [{ name: 'A', item: [1, 2, 3].map((n) => ({ name: `R${n}`, request: `http://h/${n}` })) }] };
    // The third request of the import fails to be made.
    const stagingArea = service.store.stagingArea.bind(service.store);
    const spy = vi.spyOn(service.store, 'stagingArea').mockImplementation(() => {
      const staging = stagingArea();
      const createRequest = staging.createRequest.bind(staging);
      let made = 0;
      staging.createRequest = (folderId, fields) => {
        if (++made === 3) throw new Error('out of memory');
        return createRequest(folderId, fields);
      };
      return staging;
    });
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    try {
      expect((await call('POST', `/workspace/${workspaceId}/import`, token, collection)).status).toBe(500);
    } finally {
      spy.mockRestore();
      error.mockRestore();
    }
    expect(await tree(token, workspaceId)).toMatchObject({ status: 200, body: { data: { projects: [] } } });
    expect([...service.store.folders.values()].filter((folder) => folder.name === 'A')).toEqual([]);
  });
});

describe('folder trees', () => {
  /** A member who owns workspace B and belongs to workspace A, a project with a folder in each. */
  async function twoWorkspaces() {
    const ownerOfA = service.createSession(nextMobile());
    const member = service.createSession(nextMobile());
    const a = (await call('GET', '/workspaces', ownerOfA.token)).body.data.workspaces[0].id as number;
    const b = (await call('GET', '/workspaces', member.token)).body.data.workspaces[0].id as number;
    const invitation = (await call('POST', `/workspace/${a}/invitations`, ownerOfA.token, { mobile: member.member.mobile })).body.data;
    await call('PATCH', `/invitations/${invitation.id}`, member.token, { status: 'accepted' });
    const setUp = async (workspaceId: number) => {
      const project = (await call('POST', `/workspace/${workspaceId}/projects`, member.token, { name: `P${workspaceId}` })).body.data;
      const folder = (await call('POST', `/project/${project.id}/folders`, member.token, { name: `F${workspaceId}` })).body.data;
      return { workspaceId, project, folder };
    };
    return { token: member.token, ownerOfA: ownerOfA.token, a: await setUp(a), b: await setUp(b) };
  }

  it('moves a folder between projects of one workspace only, by project as by parent, and requests and examples likewise', async () => {
    const { token, ownerOfA, a, b } = await twoWorkspaces();
    const before = [await tree(ownerOfA, a.workspaceId), await tree(token, b.workspaceId)];
    for (const [from, to] of [[a, b], [b, a]] as const) {
      const byProject = await call('PATCH', `/project/${from.project.id}/folders/${from.folder.id}`, token, { parent_id: null, project_id: to.project.id });
      expect(byProject).toMatchObject({ status: 422, body: { message: 'Folders move within one workspace.' } });
      const byParent = await call('PATCH', `/project/${from.project.id}/folders/${from.folder.id}`, token, { parent_id: to.folder.id, project_id: to.project.id });
      expect(byParent.status).toBe(422);
    }
    expect([await tree(ownerOfA, a.workspaceId), await tree(token, b.workspaceId)]).toEqual(before);

    // Requests and examples keep to their workspace the same way.
    const requestOf = async (folderId: number) => (await call('POST', `/folder/${folderId}/requests`, token, { name: 'R' })).body.data;
    const [inA, inB] = [await requestOf(a.folder.id), await requestOf(b.folder.id)];
    const example = (await call('POST', `/request/${inA.id}/examples`, token, { name: 'E' })).body.data;
    const strayMoves: Array<[string, string, unknown]> = [
      ['PATCH', `/folder/${a.folder.id}/requests/${inA.id}`, { folder_id: b.folder.id }],
      ['POST', `/folder/${a.folder.id}/requests/${inA.id}/duplicate`, { folder_id: b.folder.id }],
      ['PATCH', `/request/${inA.id}/examples/${example.id}`, { request_id: inB.id }],
      ['POST', `/request/${inA.id}/examples/${example.id}/duplicate`, { request_id: inB.id }],
      ['POST', `/project/${a.project.id}/folders/${a.folder.id}/duplicate`, { parent_id: b.folder.id }],
    ];
    for (const [method, path, body] of strayMoves) expect((await call(method, path, token, body)).status, path).toBe(422);

    const second = (await call('POST', `/workspace/${a.workspaceId}/projects`, token, { name: 'Second' })).body.data;
    const moved = await call('PATCH', `/project/${a.project.id}/folders/${a.folder.id}`, token, { parent_id: null, project_id: second.id });
    expect(moved).toMatchObject({ status: 200, body: { data: { project_id: second.id, parent_id: null } } });
  });

  it(`nests folders at most ${MAX_FOLDER_DEPTH} deep, made one by one, moved or copied`, async () => {
    const { token, workspaceId } = await ownWorkspace(nextMobile());
    const project = (await call('POST', `/workspace/${workspaceId}/projects`, token, { name: 'Deep' })).body.data;
    const chain = [(await call('POST', `/project/${project.id}/folders`, token, { name: 'L1' })).body.data];
    while (chain.length < MAX_FOLDER_DEPTH) chain.push((await call('POST', `/folder/${chain.at(-1).id}/children`, token, { name: `L${chain.length + 1}` })).body.data);
    const innermost = chain.at(-1);
    expect((await call('POST', `/folder/${innermost.id}/children`, token, { name: 'Too deep' })).status).toBe(422);

    const pair = (await call('POST', `/project/${project.id}/folders`, token, { name: 'Pair' })).body.data;
    await call('POST', `/folder/${pair.id}/children`, token, { name: 'Inner' });
    // Two levels under the third-deepest folder reach the limit exactly.
    expect(await call('PATCH', `/project/${project.id}/folders/${pair.id}`, token, { parent_id: chain.at(-3).id, project_id: project.id })).toMatchObject({ status: 200 });
    const placed = `/folder/${chain.at(-3).id}/children/${pair.id}`;
    expect(await call('POST', `${placed}/duplicate`, token, { parent_id: chain.at(-2).id })).toMatchObject({
      status: 422,
      body: { message: `Folders nest at most ${MAX_FOLDER_DEPTH} levels deep.` },
    });
    expect(await call('PATCH', placed, token, { parent_id: innermost.id, project_id: project.id })).toMatchObject({ status: 422 });
    expect((await tree(token, workspaceId)).status).toBe(200);
  });
});

describe('test switches asked for', () => {
  it('refuses a rule whose path is no regular expression, and later calls still go through', async () => {
    const response = await fetch(`${service.origin}/__control/rules`, { method: 'POST', body: JSON.stringify({ path: '(' }) });
    expect(response.status).toBe(400);
    const { token } = service.createSession(nextMobile());
    expect((await call('GET', '/workspaces', token)).status).toBe(200);
  });
});

/**
 * Runs a hostile call while another member calls again and again: each of
 * those calls must be answered, during the hostile call and after it, and
 * the member's workspace stays readable.
 */
async function whileAnotherMemberCalls<T>(hostile: () => Promise<T>): Promise<T> {
  const other = await ownWorkspace(nextMobile());
  let hostileDone = false;
  const statuses: number[] = [];
  const calling = (async () => {
    while (!hostileDone) statuses.push((await call('GET', '/userInfo', other.token)).status);
  })();
  const result = await hostile();
  hostileDone = true;
  await calling;
  statuses.push((await tree(other.token, other.workspaceId)).status);
  expect(statuses.length).toBeGreaterThan(1);
  expect(statuses.filter((status) => status !== 200)).toEqual([]);
  return result;
}

/** `count` copies of a JSON text joined by commas, as bytes. */
const repeated = (entry: string, count: number) => Buffer.alloc(count * (entry.length + 1) - 1, `${entry},`);

const wrapped = (before: string, middle: Buffer, after: string) => Buffer.concat([Buffer.from(before), middle, Buffer.from(after)]);

describe('bodies that would hold every caller up', () => {
  const nestedLists = (levels: number) => Buffer.from(nestedText(levels));
  type Ids = { token: string; workspaceId: number };
  const cases: Array<[string, (ids: Ids) => { method: string; path: string; token?: string }, () => Buffer, number, string]> = [
    ['a sign-in of 16 million nested lists', () => ({ method: 'POST', path: '/login' }), () => nestedLists(16 * MiB), 422, 'The body nests values more than 32 levels deep.'],
    ["a member's rename nesting 16 million lists", (ids) => ({ method: 'PATCH', path: `/workspaces/${ids.workspaceId}`, token: ids.token }), () => nestedLists(16 * MiB), 422, 'The body nests values more than 32 levels deep.'],
    ['a new project holding 16 million numbers', (ids) => ({ method: 'POST', path: `/workspace/${ids.workspaceId}/projects`, token: ids.token }), () => wrapped('{"name":"x","n":[', repeated('0', 16 * MiB), ']}'), 422, 'The body holds more than 1,000,000 values.'],
    ['a new project of 4 million keys', (ids) => ({ method: 'POST', path: `/workspace/${ids.workspaceId}/projects`, token: ids.token }), () => wrapped('{"name":"x",', repeated('"k":0', 4 * MiB), '}'), 422, 'The body holds an object of more than 10,000 keys.'],
    ['an import of 16 million entries', (ids) => ({ method: 'POST', path: `/workspace/${ids.workspaceId}/import`, token: ids.token }), () => wrapped('{"info":{"name":"x"},"item":[', repeated('0', 16 * MiB), ']}'), 422, 'The body holds more than 2,000,000 values.'],
    ['an import nesting 16 million lists', (ids) => ({ method: 'POST', path: `/workspace/${ids.workspaceId}/import`, token: ids.token }), () => nestedLists(16 * MiB), 422, 'The body nests values more than 10000 levels deep.'],
  ];

  it.each(cases)('refuses %s while reading it, and the others are answered', async (_name, target, body, status, message) => {
    const ids = await ownWorkspace(nextMobile());
    const before = await tree(ids.token, ids.workspaceId);
    const { method, path, token } = target(ids);
    const text = body();
    const reply = await whileAnotherMemberCalls(() => postRaw(path, { method, text, total: text.length, declared: false, token }));
    expect(reply).toMatchObject({ status, body: { status: false, message } });
    expect(reply.sent).toBeLessThan(text.length);
    expect(await tree(ids.token, ids.workspaceId)).toEqual(before);
  });

  it('refuses an import whose item list holds more entries than an import may, whatever they are', async () => {
    const { token, workspaceId } = await ownWorkspace(nextMobile());
    for (const entry of ['0', 'null', '{"name": "R", "request": "http://h/"}']) {
      const text = wrapped('{"info":{"name":"x"},"item":[', repeated(entry, 10_001), ']}').toString();
      const reply = await whileAnotherMemberCalls(() => call('POST', `/workspace/${workspaceId}/import`, token, text));
      expect(reply).toMatchObject({ status: 422, body: { message: 'The collection holds more than 10,000 folders and requests; split it and import the parts.' } });
    }
    expect(await tree(token, workspaceId)).toMatchObject({ status: 200, body: { data: { projects: [] } } });
  });

  it('refuses a reorder listing far more ids than the folder holds, and keeps the order', async () => {
    const { token, workspaceId } = await ownWorkspace(nextMobile());
    const project = (await call('POST', `/workspace/${workspaceId}/projects`, token, { name: 'P' })).body.data;
    const folder = (await call('POST', `/project/${project.id}/folders`, token, { name: 'F' })).body.data;
    const ids = Array.from({ length: 500 }, (_, index) => service.store.createRequest(folder.id, { name: `R${index}` }).id as number);
    const before = await tree(token, workspaceId);
    const order = Array.from({ length: 400_000 }, (_, index) => ids[index % ids.length]);
    const reply = await whileAnotherMemberCalls(() => call('PATCH', `/folder/${folder.id}/requests/reorder`, token, { order }));
    expect(reply).toMatchObject({ status: 422, body: { message: 'The order lists more requests than the folder holds.' } });
    expect(await tree(token, workspaceId)).toEqual(before);

    // The full order, and one naming a request that just left the folder, still reorder.
    const reversed = [...ids].reverse();
    expect((await call('PATCH', `/folder/${folder.id}/requests/reorder`, token, { order: [999_999, ...reversed] })).body.data.order).toEqual(reversed);
  });
});

describe('early refusals reach every caller', () => {
  /**
   * A busy caller on a connection of its own: it sends the head and the
   * whole body before it reads anything (a write the service cut off ends
   * the sending), then reads what came. Answers the status line it read.
   */
  function rawCaller(head: string, bodyBytes: number): Promise<string> {
    return new Promise((resolve) => {
      const socket = connect(service.port, '127.0.0.1');
      socket.pause();
      const chunk = Buffer.alloc(64 * 1024, 0x20);
      let written = 0;
      let received = '';
      const readAnswer = () => {
        socket.on('data', (data: Buffer) => {
          received += data.toString('latin1');
        });
        socket.resume();
        socket.end();
      };
      const pump = () => {
        while (written < bodyBytes) {
          written += chunk.length;
          if (!socket.write(chunk)) return;
        }
        socket.off('drain', pump);
        readAnswer();
      };
      socket.on('connect', () => {
        socket.write(head);
        pump();
      });
      socket.on('drain', pump);
      // A reset shows as a status line never read.
      socket.on('error', () => {});
      socket.on('close', () => resolve(received.split('\r\n')[0] ?? ''));
    });
  }

  const CALLERS = 40;
  it.each([
    ['401 before the body, the caller closing after it', 'POST /api/users/workspaces', 'Bearer forged', 4 * MiB, 'close', 401],
    ['401 before the body, the caller keeping alive', 'POST /api/users/workspaces', 'Bearer forged', 4 * MiB, 'keep-alive', 401],
    ['413 of a declared length, the caller closing after it', 'POST /api/users/login', '', 4 * MiB, 'close', 413],
    ['413 of a declared length, the caller keeping alive', 'POST /api/users/login', '', 4 * MiB, 'keep-alive', 413],
  ])('%s: every caller reads the answer', async (_name, line, authorization, bodyBytes, connection, status) => {
    const head = [
      `${line} HTTP/1.1`,
      `Host: 127.0.0.1:${service.port}`,
      'Content-Type: application/json',
      ...(authorization ? [`Authorization: ${authorization}`] : []),
      `Content-Length: ${bodyBytes}`,
      `Connection: ${connection}`,
      '',
      '',
    ].join('\r\n');
    const lines = await whileAnotherMemberCalls(() => Promise.all(Array.from({ length: CALLERS }, () => rawCaller(head, bodyBytes))));
    expect(lines.filter((statusLine) => !statusLine.startsWith(`HTTP/1.1 ${status} `))).toEqual([]);
  });
});

describe('test switches', () => {
  it('are absent unless the test asks for them', async () => {
    const plain = await startVorqService({ log: () => {} });
    try {
      const response = await fetch(`${plain.origin}/__control/sessions`, { method: 'POST', body: JSON.stringify({ mobile: '09141234567' }) });
      expect(response.status).toBe(404);
      expect(plain.store.memberByMobile('09141234567')).toBeUndefined();
    } finally {
      await plain.close();
    }
  });
});

describe('the service as the run command starts it', () => {
  let child: ChildProcess;
  let port: number;

  beforeAll(async () => {
    child = spawn(process.execPath, [new URL('./main.mjs', import.meta.url).pathname, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    const lines = createInterface({ input: child.stdout! });
    const [first] = (await once(lines, 'line')) as [string];
    port = JSON.parse(first).port;
    // The sign-in codes it prints later are read and dropped.
    lines.on('line', () => {});
  });
  afterAll(async () => {
    child.kill();
    await once(child, 'exit');
  });

  /** One call with the headers given as they are, Host included. */
  function rawCall(method: string, path: string, headers: Record<string, string>, body?: string) {
    return new Promise<{ status: number; headers: Record<string, string | string[] | undefined>; text: string }>((resolve, reject) => {
      const req = request({ host: '127.0.0.1', port, method, path, headers: { host: `127.0.0.1:${port}`, ...headers } }, (res) => {
        const parts: Buffer[] = [];
        res.on('data', (part: Buffer) => parts.push(part));
        res.on('end', () => resolve({ status: res.statusCode ?? 0, headers: res.headers, text: Buffer.concat(parts).toString('utf8') }));
      });
      req.on('error', reject);
      req.end(body);
    });
  }

  const signInStep = JSON.stringify({ mobile: '09141230000', step: 1 });

  it.each([
    ['GET', '/__control/codes', undefined],
    ['POST', '/__control/sessions', JSON.stringify({ mobile: '09141230001' })],
    ['PUT', '/__control/app-versions', '[]'],
    ['POST', '/__control/rules', JSON.stringify({ status: 500 })],
  ])('has no test switch %s %s', async (method, path, body) => {
    expect((await rawCall(method, path, { 'content-type': 'text/plain' }, body)).status).toBe(404);
  });

  it.each(['https://evil.example', 'null', 'http://127.0.0.1.evil.example:8080', 'http://localhost.evil.example', 'https://127.0.0.1:8443', 'vorq://evil'])(
    'refuses a page of %s, asked first or not, without letting it read the answer',
    async (origin) => {
      const simple = await rawCall('POST', '/api/users/login', { origin, 'content-type': 'text/plain' }, signInStep);
      expect(simple.status).toBe(403);
      expect(JSON.parse(simple.text)).toEqual({ status: false, message: 'Calls from pages of other sites are refused.' });
      const asked = await rawCall('OPTIONS', '/api/users/login', { origin, 'access-control-request-method': 'POST', 'access-control-request-headers': 'content-type' });
      for (const reply of [simple, asked]) expect(reply.headers['access-control-allow-origin']).toBeUndefined();
      expect(asked.status).toBe(403);
    },
  );

  it.each(['vorq://localhost', 'http://127.0.0.1:5173', 'http://localhost:4173', 'http://[::1]:3000'])('answers the app page at %s', async (origin) => {
    const asked = await rawCall('OPTIONS', '/api/users/login', { origin, 'access-control-request-method': 'POST', 'access-control-request-headers': 'authorization, content-type' });
    expect(asked.status).toBe(204);
    expect(asked.headers['access-control-allow-origin']).toBe(origin);
    const reply = await rawCall('POST', '/api/users/login', { origin, 'content-type': 'application/json' }, signInStep);
    expect(reply.status).toBe(200);
    expect(reply.headers['access-control-allow-origin']).toBe(origin);
  });

  it('refuses a call addressed to any name or port but its own loopback ones', async () => {
    const hosts = ['evil.example', `evil.example:${port}`, `127.0.0.1:${port + 1}`, '127.0.0.1', `localhost.:${port}`, `127.0.0.2:${port}`];
    for (const host of hosts) {
      const reply = await rawCall('GET', '/api/users/appVersions', { host });
      expect([host, reply.status, JSON.parse(reply.text).message]).toEqual([host, 421, `This service answers calls to 127.0.0.1:${port} or localhost:${port} only.`]);
    }
    for (const host of [`127.0.0.1:${port}`, `localhost:${port}`, `LOCALHOST:${port}`, `[::1]:${port}`]) {
      expect((await rawCall('GET', '/api/users/appVersions', { host })).status, host).toBe(401);
    }
  });

  it.each([
    ['another site\'s page', { origin: 'https://evil.example' }, 403],
    ['a rebound name', { headers: { host: `evil.example:PORT` } }, 421],
  ])('refuses a realtime connection from %s, and takes one from the app page', async (_name, options, status) => {
    const refusedStatus = await new Promise<number>((resolve, reject) => {
      const headers = 'headers' in options ? { host: options.headers.host.replace('PORT', String(port)) } : undefined;
      const socket = new WebSocket(`ws://127.0.0.1:${port}/app/vorqlocalstandinkey0?protocol=7`, { ...options, headers });
      socket.on('unexpected-response', (_req, res) => resolve(res.statusCode ?? 0));
      socket.on('open', () => reject(new Error('The connection was taken.')));
      socket.on('error', () => {});
    });
    expect(refusedStatus).toBe(status);
    const app = new WebSocket(`ws://127.0.0.1:${port}/app/vorqlocalstandinkey0?protocol=7`, { origin: 'vorq://localhost' });
    const [first] = (await once(app, 'message')) as [Buffer];
    expect(JSON.parse(first.toString()).event).toBe('pusher:connection_established');
    app.terminate();
  });
});
