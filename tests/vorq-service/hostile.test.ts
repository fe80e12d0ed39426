// @vitest-environment node
// Calls a hostile caller or a careless member could make. Each must be
// refused or answered while the service stays up and every workspace stays
// readable, unchanged by a refused call.
import { request } from 'node:http';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { MAX_BODY_BYTES, MAX_FOLDER_DEPTH, startVorqService, type VorqService } from './server.mjs';

let service: VorqService;

beforeAll(async () => {
  service = await startVorqService({ log: () => {} });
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

/**
 * Sends a body of `total` bytes in 1 MiB chunks, declared or streamed, and
 * stops writing once the answer is in: a service that waits for the whole
 * body before answering never answers a body that never ends.
 */
function postRaw(path: string, { total, declared, token }: { total: number; declared: boolean; token?: string }): Promise<RawReply> {
  return new Promise((resolve, reject) => {
    let sent = 0;
    let answered = false;
    const chunk = Buffer.alloc(1024 * 1024, 0x20);
    const req = request(`${service.apiBaseUrl}${path}`, {
      method: 'POST',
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
    ['a 600 MiB sign-in with its length declared', '/login', { total: 600 * MiB, declared: true }],
    ['a sign-in streamed without a length past the limit', '/login', { total: MAX_BODY_BYTES + 64 * MiB, declared: false }],
  ])('refuses %s with 413 while reading, and serves on', async (_name, path, body) => {
    const reply = await postRaw(path, body);
    expect(reply.status).toBe(413);
    expect(reply.body).toEqual({ status: false, message: 'The body is larger than the 32 MiB this call takes.' });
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

describe('test switches', () => {
  it('refuses a rule whose path is no regular expression, and later calls still go through', async () => {
    const response = await fetch(`${service.origin}/__control/rules`, { method: 'POST', body: JSON.stringify({ path: '(' }) });
    expect(response.status).toBe(400);
    const { token } = service.createSession(nextMobile());
    expect((await call('GET', '/workspaces', token)).status).toBe(200);
  });
});
