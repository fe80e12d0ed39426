// @vitest-environment node
import { createHmac } from 'node:crypto';
import { mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { installerBytes, startVorqService, type VorqService } from './server.mjs';

let service: VorqService;
const lines: string[] = [];

beforeAll(async () => {
  service = await startVorqService({ log: (line) => lines.push(line), testControls: true });
});
afterAll(() => service.close());
beforeEach(() => service.clearRules());

async function call(method: string, path: string, token?: string, body?: unknown, base = service.apiBaseUrl) {
  const response = await fetch(`${base}${path}`, {
    method,
    headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: `Bearer ${token}` } : {}) },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return { status: response.status, body: (await response.json()) as Record<string, any> };
}

async function signIn(mobile: string) {
  await call('POST', '/login', undefined, { mobile, step: 1 });
  const printed = lines
    .filter((line) => line.startsWith('{'))
    .map((line) => JSON.parse(line))
    .filter((entry) => entry.mobile === mobile)
    .pop();
  return call('POST', '/login', undefined, { mobile, step: 2, code: printed.signInCode });
}

describe('sign-in', () => {
  it('prints the code, answers is_new once, and rejects a wrong code with a field error', async () => {
    const first = await signIn('0912 000 0001');
    expect(first.body).toMatchObject({ status: true, data: { is_new: true } });
    expect(typeof first.body.data.token).toBe('string');
    const again = await signIn('0912 000 0001');
    expect(again.body.data.is_new).toBe(false);

    await call('POST', '/login', undefined, { mobile: '09120000002', step: 1 });
    const wrong = await call('POST', '/login', undefined, { mobile: '09120000002', step: 2, code: 'nope' });
    expect(wrong.status).toBe(422);
    expect(wrong.body.errors.code).toHaveLength(1);
  });

  it('prints each code for programs and for a person', async () => {
    await call('POST', '/login', undefined, { mobile: '09120000003', step: 1 });
    const code = service.codeFor('09120000003');
    expect(lines.slice(-2)).toEqual([
      JSON.stringify({ signInCode: code, mobile: '09120000003' }),
      `Sign-in code for 09120000003: ${code}`,
    ]);
  });

  it('refuses a short number with a mobile field error', async () => {
    const reply = await call('POST', '/login', undefined, { mobile: '123', step: 1 });
    expect(reply.status).toBe(422);
    expect(reply.body.errors.mobile).toBeDefined();
  });
});

describe('bearer token', () => {
  it('answers 401 without a valid token on every call', async () => {
    for (const [method, path] of [['GET', '/workspaces'], ['GET', '/userInfo'], ['POST', '/broadcasting/auth']]) {
      expect((await call(method!, path!, 'forged')).status).toBe(401);
    }
  });

  it('keeps one member out of another member\'s workspace', async () => {
    const owner = service.createSession('09121111111');
    const stranger = service.createSession('09122222222');
    const workspaceId = (await call('GET', '/workspaces', owner.token)).body.data.workspaces[0].id;
    expect((await call('GET', `/workspaces/${workspaceId}`, stranger.token)).status).toBe(403);
  });
});

describe('records', () => {
  it('builds the tree, reorders, refuses a folder cycle and broadcasts changes', async () => {
    const { token } = service.createSession('09123333333');
    const events: Array<{ channel: string; event: string }> = [];
    service.events.on('broadcast', (event) => events.push(event));
    const workspaceId = (await call('GET', '/workspaces', token)).body.data.workspaces[0].id;
    const project = (await call('POST', `/workspace/${workspaceId}/projects`, token, { name: 'API', color: 'red' })).body.data;
    const parent = (await call('POST', `/project/${project.id}/folders`, token, { name: 'Parent' })).body.data;
    const child = (await call('POST', `/folder/${parent.id}/children`, token, { name: 'Child' })).body.data;
    const ids: number[] = [];
    for (const name of ['a', 'b', 'c']) {
      ids.push((await call('POST', `/folder/${parent.id}/requests`, token, { name, method: 'GET', url: '' })).body.data.id);
    }
    await call('PATCH', `/folder/${parent.id}/requests/reorder`, token, { order: [ids[2], ids[0]] });
    const cycle = await call('PATCH', `/project/${project.id}/folders/${parent.id}`, token, { parent_id: child.id, project_id: project.id });
    expect(cycle.status).toBe(422);

    const tree = (await call('GET', `/workspaces/${workspaceId}`, token)).body.data;
    const folder = tree.projects[0].folders[0];
    expect(folder.requests.map((request: { name: string }) => request.name)).toEqual(['c', 'a', 'b']);
    expect(folder.children[0].name).toBe('Child');
    expect(events.map((event) => event.event)).toContain('requests.reordered');
    expect(events.every((event) => event.channel === `private-workspace.${workspaceId}`)).toBe(true);
  });

  it('duplicates a folder into its own sub-folder once, and reads parent_id null as the project root', async () => {
    const { token } = service.createSession('09123334444');
    const workspaceId = (await call('GET', '/workspaces', token)).body.data.workspaces[0].id;
    const project = (await call('POST', `/workspace/${workspaceId}/projects`, token, { name: 'API' })).body.data;
    const parent = (await call('POST', `/project/${project.id}/folders`, token, { name: 'Parent' })).body.data;
    const child = (await call('POST', `/folder/${parent.id}/children`, token, { name: 'Child' })).body.data;
    await call('POST', `/folder/${child.id}/requests`, token, { name: 'r', method: 'GET', url: '' });

    const intoChild = await call('POST', `/project/${project.id}/folders/${parent.id}/duplicate`, token, { parent_id: child.id });
    expect(intoChild.status).toBe(200);
    const toRoot = await call('POST', `/folder/${parent.id}/children/${child.id}/duplicate`, token, { parent_id: null });
    expect(toRoot.status).toBe(200);
    const beside = await call('POST', `/folder/${parent.id}/children/${child.id}/duplicate`, token, {});

    type Node = { name: string; children: Node[]; requests: unknown[] };
    const shape = (folder: Node): unknown => ({ [folder.name]: [folder.requests.length, ...folder.children.map(shape)] });
    const tree = (await call('GET', `/workspaces/${workspaceId}`, token)).body.data;
    const folders: Node[] = tree.projects[0].folders;
    // The copy of Parent sits in Child and holds Child's content as it was before the copy.
    expect(folders.map(shape)).toEqual([
      { Parent: [0, { Child: [1, { 'Parent Copy': [0, { Child: [1] }] }] }, { 'Child Copy': [1, { 'Parent Copy': [0, { Child: [1] }] }] }] },
      { 'Child Copy': [1, { 'Parent Copy': [0, { Child: [1] }] }] },
    ]);
    expect(beside.body.data.parent_id).toBe(parent.id);
  });

  it('imports a collection as a project and exports it again', async () => {
    const { token } = service.createSession('09124444444');
    const workspaceId = (await call('GET', '/workspaces', token)).body.data.workspaces[0].id;
    const document = {
      info: { name: 'Imported' },
      item: [
        { name: 'Users', item: [{ name: 'List', request: { method: 'get', url: { raw: 'http://h/users' } } }] },
        { name: 'Ping', request: { method: 'GET', url: 'http://h/ping' } },
      ],
    };
    const project = (await call('POST', `/workspace/${workspaceId}/import`, token, document)).body.data;
    expect(project.folders.map((folder: { name: string }) => folder.name)).toEqual(['Users', 'Requests']);
    const exported = (await call('GET', `/workspace/${workspaceId}/projects/${project.id}/export`, token)).body.data;
    expect(exported.info.name).toBe('Imported');
    expect(exported.item[0].item[0].request.url.raw).toBe('http://h/users');
  });
});

describe('invitations', () => {
  type Status = 'pending' | 'accepted' | 'rejected' | 'revoked';
  type Actor = 'owner' | 'invitee' | 'stranger';
  let numbers = 0;

  /** An owner's workspace with one invitation brought to `status` through the REST API. */
  async function invitedTo(status: Status) {
    numbers += 3;
    const mobile = (offset: number) => `0913${String(numbers + offset).padStart(7, '0')}`;
    const owner = service.createSession(mobile(0));
    const invitee = service.createSession(mobile(1));
    const stranger = service.createSession(mobile(2));
    const workspaceId = (await call('GET', '/workspaces', owner.token)).body.data.workspaces[0].id as number;
    const invitation = (await call('POST', `/workspace/${workspaceId}/invitations`, owner.token, { mobile: invitee.member.mobile })).body.data;
    if (status !== 'pending') await call('PATCH', `/invitations/${invitation.id}`, invitee.token, { status: status === 'rejected' ? 'rejected' : 'accepted' });
    if (status === 'revoked') await call('DELETE', `/workspace/${workspaceId}/invitations/${invitation.id}`, owner.token);
    const tokens: Record<Actor, string> = { owner: owner.token, invitee: invitee.token, stranger: stranger.token };
    return { workspaceId, invitationId: invitation.id as number, inviteeMobile: invitee.member.mobile as string, tokens };
  }

  type Ids = Awaited<ReturnType<typeof invitedTo>>;
  const cases: Array<[string, Status, Actor, (ids: Ids) => [string, string, unknown?], number]> = [
    ['the owner lists the invitations', 'accepted', 'owner', (ids) => ['GET', `/workspace/${ids.workspaceId}/invitations`], 200],
    ['a member cannot list the invitees\' numbers', 'accepted', 'invitee', (ids) => ['GET', `/workspace/${ids.workspaceId}/invitations`], 403],
    ['a stranger cannot list them', 'pending', 'stranger', (ids) => ['GET', `/workspace/${ids.workspaceId}/invitations`], 403],
    ['a number with a pending invitation is not invited twice', 'pending', 'owner', (ids) => ['POST', `/workspace/${ids.workspaceId}/invitations`, { mobile: ids.inviteeMobile }], 422],
    ['a member is not invited again', 'accepted', 'owner', (ids) => ['POST', `/workspace/${ids.workspaceId}/invitations`, { mobile: ids.inviteeMobile }], 422],
    ['a number that rejected may be invited anew', 'rejected', 'owner', (ids) => ['POST', `/workspace/${ids.workspaceId}/invitations`, { mobile: ids.inviteeMobile }], 200],
    ['a revoked member may be invited anew', 'revoked', 'owner', (ids) => ['POST', `/workspace/${ids.workspaceId}/invitations`, { mobile: ids.inviteeMobile }], 200],
    ['a pending invitation is accepted', 'pending', 'invitee', (ids) => ['PATCH', `/invitations/${ids.invitationId}`, { status: 'accepted' }], 200],
    ['a rejected invitation cannot be accepted later', 'rejected', 'invitee', (ids) => ['PATCH', `/invitations/${ids.invitationId}`, { status: 'accepted' }], 422],
    ['an accepted invitation cannot be answered again', 'accepted', 'invitee', (ids) => ['PATCH', `/invitations/${ids.invitationId}`, { status: 'rejected' }], 422],
    ['a revoked invitation is gone', 'revoked', 'invitee', (ids) => ['PATCH', `/invitations/${ids.invitationId}`, { status: 'accepted' }], 404],
    ['a member reads the tree', 'accepted', 'invitee', (ids) => ['GET', `/workspaces/${ids.workspaceId}`], 200],
    ['a rejected invitee cannot', 'rejected', 'invitee', (ids) => ['GET', `/workspaces/${ids.workspaceId}`], 403],
    ['a revoked member cannot read the tree', 'revoked', 'invitee', (ids) => ['GET', `/workspaces/${ids.workspaceId}`], 403],
    ['nor create in it', 'revoked', 'invitee', (ids) => ['POST', `/workspace/${ids.workspaceId}/projects`, { name: 'x' }], 403],
    ['nor sign its channel', 'revoked', 'invitee', (ids) => ['POST', '/broadcasting/auth', { socket_id: '1.2', channel_name: `private-workspace.${ids.workspaceId}` }], 403],
  ];

  it.each(cases)('%s', async (_name, status, actor, request, expected) => {
    const ids = await invitedTo(status);
    const [method, path, body] = request(ids);
    const reply = await call(method, path, ids.tokens[actor], body);
    expect(reply.status).toBe(expected);
    if (expected !== 200) expect(reply.body).toMatchObject({ status: false, message: expect.any(String) });
  });

  it.each(['abc', '12', 'hello world', '+98 912'])('refuses to invite %s, as sign-in refuses it, and keeps nothing', async (text) => {
    const ids = await invitedTo('pending');
    const reply = await call('POST', `/workspace/${ids.workspaceId}/invitations`, ids.tokens.owner, { mobile: text });
    const signIn = await call('POST', '/login', undefined, { mobile: text, step: 1 });
    expect(reply).toEqual({ status: 422, body: signIn.body });
    expect(reply.body.errors.mobile).toEqual(['Enter a mobile number of at least 10 digits.']);
    const listed = (await call('GET', `/workspace/${ids.workspaceId}/invitations`, ids.tokens.owner)).body.data;
    expect(listed.map((invitation: { user: { mobile: string } }) => invitation.user.mobile)).toEqual([ids.inviteeMobile]);
  });

  it('leaves no second row behind: after a revoke the number finds nothing to accept', async () => {
    const ids = await invitedTo('accepted');
    await call('POST', `/workspace/${ids.workspaceId}/invitations`, ids.tokens.owner, { mobile: ids.inviteeMobile });
    await call('DELETE', `/workspace/${ids.workspaceId}/invitations/${ids.invitationId}`, ids.tokens.owner);
    expect((await call('GET', '/invitations', ids.tokens.invitee)).body.data).toEqual([]);
    expect((await call('GET', '/workspaces', ids.tokens.invitee)).body.data.invited_workspaces).toEqual([]);
  });
});

describe('collection import', () => {
  let refusals = 0;
  async function workspaceOf(mobile: string) {
    const { token } = service.createSession(mobile);
    return { token, workspaceId: (await call('GET', '/workspaces', token)).body.data.workspaces[0].id as number };
  }

  it('keeps variables, GraphQL, inline-file and typed raw bodies, and requests written as a URL', async () => {
    const { token, workspaceId } = await workspaceOf('09124440001');
    const raw = (raw: string, language?: string) => ({ mode: 'raw', raw, ...(language ? { options: { raw: { language } } } : {}) });
    const document = {
      info: { name: 'Bodies' },
      variable: [
        { key: 'baseUrl', value: 'https://api.test' },
        { key: ' retries ', value: 3 },
        { key: 'old', value: 'x', disabled: true },
        { key: '', value: 'nameless' },
      ],
      item: [
        { name: 'Query', request: { method: 'POST', url: '{{baseUrl}}/graphql', body: { mode: 'graphql', graphql: { query: 'query { me { id } }', variables: '{"id": {{userId}}}' } } } },
        { name: 'Xml', request: { method: 'POST', url: '{{baseUrl}}/x', body: raw('<a>1</a>', 'xml') } },
        { name: 'Text', request: { method: 'POST', url: '{{baseUrl}}/t', body: raw('hello', 'text') } },
        { name: 'Json', request: { method: 'POST', url: '{{baseUrl}}/j', body: raw('{"a": 1}') } },
        { name: 'Inline file', request: { method: 'PUT', url: '{{baseUrl}}/f', body: { mode: 'file', file: { content: 'line one' } } } },
        { name: 'Named file', request: { method: 'PUT', url: '{{baseUrl}}/f', body: { mode: 'file', file: { src: '/home/someone/a.png' } } } },
        { name: 'Bare', request: '{{baseUrl}}/ping' },
      ],
    };
    const reply = await call('POST', `/workspace/${workspaceId}/import`, token, document);
    expect(reply.status).toBe(200);
    const project = reply.body.data;
    expect(project.environments.map(({ name, value }: { name: string; value: string }) => [name, value])).toEqual([
      ['baseUrl', 'https://api.test'],
      ['retries', '3'],
    ]);
    const requests = Object.fromEntries(project.folders[0].requests.map((request: Record<string, string>) => [request.name, request]));
    expect(JSON.parse(requests.Query.body.replace('{{userId}}', '7'))).toEqual({ query: 'query { me { id } }', variables: { id: 7 } });
    const kept = (name: string) => [requests[name].method, requests[name].body_type, requests[name].body];
    expect(requests.Query.body_type).toBe('json');
    expect(kept('Xml')).toEqual(['POST', 'xml', '<a>1</a>']);
    expect(kept('Text')).toEqual(['POST', 'text', 'hello']);
    expect(kept('Json')).toEqual(['POST', 'json', '{"a": 1}']);
    expect(kept('Inline file')).toEqual(['PUT', 'text', 'line one']);
    expect(kept('Named file')).toEqual(['PUT', 'none', '']);
    expect([requests.Bare.method, requests.Bare.url]).toEqual(['GET', '{{baseUrl}}/ping']);

    const exported = (await call('GET', `/workspace/${workspaceId}/projects/${project.id}/export`, token)).body.data;
    const xml = exported.item[0].item.find((item: { name: string }) => item.name === 'Xml');
    expect(xml.request.body).toEqual(raw('<a>1</a>', 'xml'));
  });

  it.each([
    ['a list', [{ info: { name: 'x' }, item: [] }], 'The collection must be a JSON object.'],
    ['an OpenAPI 3 document', { openapi: '3.0.3', info: { title: 'Pets', version: '1' }, paths: {} }, /^OpenAPI documents are not supported/],
    ['a Swagger 2 document', { swagger: '2.0', info: { title: 'Pets' }, paths: {} }, /^OpenAPI documents are not supported/],
    ['an Insomnia export', { _type: 'export', __export_format: 4, resources: [] }, /^Insomnia exports are not supported/],
    ['a v1 collection', { id: 'c1', name: 'Old', order: [], folders: [], requests: [{ id: 'r1', url: 'http://h' }] }, /v1 format/],
    ['a v1 schema named in info', { info: { name: 'Old', schema: 'https://schema.test/json/collection/v1.0.0/collection.json' }, item: [] }, /v1 format/],
    ['a document without items', { info: { name: 'Lonely' } }, /needs "info" and an "item" list/],
  ])('refuses %s with its own message and creates nothing', async (_name, document, message) => {
    const { token, workspaceId } = await workspaceOf(`0912445${String(++refusals).padStart(4, '0')}`);
    const reply = await call('POST', `/workspace/${workspaceId}/import`, token, document);
    expect(reply.status).toBe(422);
    expect(reply.body.message).toMatch(message);
    expect((await call('GET', `/workspaces/${workspaceId}`, token)).body.data.projects).toEqual([]);
  });

  it('answers a body that is no object or list with 400 and stays up', async () => {
    const { token } = await workspaceOf('09124440002');
    for (const text of ['null', '"name"', '7']) {
      const response = await fetch(`${service.apiBaseUrl}/workspaces`, { method: 'POST', headers: { Authorization: `Bearer ${token}` }, body: text });
      expect(response.status).toBe(400);
    }
    expect((await call('GET', '/workspaces', token)).status).toBe(200);
  });
});

describe('switches', () => {
  it('fails, answers 401 or delays matching calls, then lets calls through', async () => {
    const { token } = service.createSession('09125555555');
    service.addRule({ method: 'GET', path: '^/workspaces$', status: 503, times: 1 });
    expect((await call('GET', '/workspaces', token)).status).toBe(503);
    expect((await call('GET', '/workspaces', token)).status).toBe(200);

    service.addRule({ path: '^/userInfo$', status: 401, times: 1 });
    expect((await call('GET', '/userInfo', token)).body).toMatchObject({ status: false });

    service.addRule({ path: '^/appVersions$', delayMs: 400, times: 1 });
    const slow = call('GET', '/appVersions', token).then(() => 'slow');
    const fast = call('GET', '/userInfo', token).then(() => 'fast');
    expect(await Promise.race([slow, fast])).toBe('fast');
    expect(await slow).toBe('slow');
  });

  it('takes switches over HTTP for a service run as its own process', async () => {
    await fetch(`${service.origin}/__control/rules`, {
      method: 'POST',
      body: JSON.stringify({ path: '^/workspaces$', drop: true, times: 1 }),
    });
    const { token } = service.createSession('09126666666');
    await expect(call('GET', '/workspaces', token)).rejects.toThrow();
    expect((await call('GET', '/workspaces', token)).status).toBe(200);
  });
});

it('signs a private channel of a reachable workspace', async () => {
  const { token } = service.createSession('09127777777');
  const workspaceId = (await call('GET', '/workspaces', token)).body.data.workspaces[0].id;
  const channel = `private-workspace.${workspaceId}`;
  const reply = await call('POST', '/broadcasting/auth', token, { socket_id: '1.2', channel_name: channel });
  const signature = createHmac('sha256', service.realtimeAppSecret).update(`1.2:${channel}`).digest('hex');
  expect(reply.body).toEqual({ auth: `${service.realtimeAppKey}:${signature}` });
  expect((await call('POST', '/broadcasting/auth', token, { socket_id: '1.2', channel_name: 'private-workspace.999' })).status).toBe(403);
});

describe('release files', () => {
  it('lists the versions a test sets, over HTTP too', async () => {
    const { token } = service.createSession('09120000555');
    expect((await call('GET', '/appVersions', token)).body.data).toEqual([]);
    const list = [{ version: '1.0.4', status: 'latest', linux_url: '/files/vorq-1.0.4' }];
    const control = await fetch(`${service.origin}/__control/app-versions`, { method: 'PUT', body: JSON.stringify(list) });
    expect(control.status).toBe(200);
    expect((await call('GET', '/appVersions', token)).body).toMatchObject({ status: true, data: list });
    const refused = await fetch(`${service.origin}/__control/app-versions`, { method: 'PUT', body: '{"version":"1"}' });
    expect(refused.status).toBe(400);
    service.setAppVersions([]);
  });

  it('serves an installer under any name, with its length, and a feed naming the installed version', async () => {
    const response = await fetch(`${service.origin}/files/Vorq%20Setup%201.0.4.exe`);
    const bytes = Buffer.from(await response.arrayBuffer());
    expect(bytes).toEqual(installerBytes('Vorq Setup 1.0.4.exe'));
    expect(Number(response.headers.get('content-length'))).toBe(bytes.length);
    const manifest = await (await fetch(`${service.origin}/releases/latest/download/latest.json`)).json();
    expect(manifest).toMatchObject({ version: '1.0.3', platforms: { 'linux-x86_64': { url: `${service.origin}/files/vorq-1.0.3-x86_64` } } });
  });
});

describe('data file', () => {
  let directory: string;
  beforeEach(() => {
    directory = mkdtempSync(join(tmpdir(), 'vorq-stand-in-'));
  });
  afterEach(() => rmSync(directory, { recursive: true, force: true }));

  it('keeps members, sessions and records across restarts, in a file only its owner reads', async () => {
    const dataFile = join(directory, 'kept', 'records.json');
    const first = await startVorqService({ log: () => {}, dataFile });
    const { token } = first.createSession('09128888888');
    const workspaceId = (await call('GET', '/workspaces', token, undefined, first.apiBaseUrl)).body.data.workspaces[0].id;
    const project = (await call('POST', `/workspace/${workspaceId}/projects`, token, { name: 'Kept' }, first.apiBaseUrl)).body.data;
    await first.close();

    const second = await startVorqService({ log: () => {}, dataFile });
    try {
      const tree = await call('GET', `/workspaces/${workspaceId}`, token, undefined, second.apiBaseUrl);
      expect(tree.body.data.projects.map((entry: { name: string }) => entry.name)).toEqual(['Kept']);
      // New records take ids after the kept ones.
      const next = (await call('POST', `/workspace/${workspaceId}/projects`, token, { name: 'New' }, second.apiBaseUrl)).body.data;
      expect(next.id).toBeGreaterThan(project.id);
    } finally {
      await second.close();
    }
    expect(statSync(dataFile).mode & 0o777).toBe(0o600);
    expect(readdirSync(join(directory, 'kept'))).toEqual(['records.json']);
  });

  it('refuses to start over a file that is not its own', async () => {
    const dataFile = join(directory, 'records.json');
    writeFileSync(dataFile, '{"notes": "mine"}');
    await expect(startVorqService({ log: () => {}, dataFile })).rejects.toThrow('is not a data file of the stand-in service');
  });
});
