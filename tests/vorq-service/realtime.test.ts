// @vitest-environment node
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { WebSocket } from 'ws';
import { startVorqService, type VorqService } from './server.mjs';

let service: VorqService;
let owner: { token: string; workspaceId: number };

beforeAll(async () => {
  service = await startVorqService({ log: () => {}, testControls: true });
  const session = service.createSession('09123330001');
  const list = await call('GET', '/workspaces', session.token);
  owner = { token: session.token, workspaceId: list.body.data.workspaces[0].id };
});
afterAll(() => service.close());
afterEach(() => service.realtime.reset());

async function call(method: string, path: string, token?: string, body?: unknown) {
  const response = await fetch(`${service.apiBaseUrl}${path}`, {
    method,
    headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: `Bearer ${token}` } : {}) },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return { status: response.status, body: (await response.json()) as Record<string, any> };
}

interface Frame {
  event: string;
  channel?: string;
  data?: any;
}

/** A protocol client by hand: every frame received is kept, in order. */
class TestSocket {
  readonly frames: Frame[] = [];
  readonly socket: WebSocket;
  readonly closed: Promise<{ code: number }>;
  private waiters: Array<() => void> = [];

  constructor(key = service.realtimeAppKey) {
    this.socket = new WebSocket(`ws://127.0.0.1:${service.port}/app/${key}?protocol=7&client=js&version=8.6.0`);
    this.socket.on('message', (raw) => {
      const frame = JSON.parse(raw.toString()) as Frame;
      if (typeof frame.data === 'string') {
        try {
          frame.data = JSON.parse(frame.data);
        } catch {
          // Left as text.
        }
      }
      this.frames.push(frame);
      for (const wake of this.waiters.splice(0)) wake();
    });
    this.closed = new Promise((resolve) => this.socket.on('close', (code) => resolve({ code })));
    this.socket.on('error', () => {});
  }

  async next(predicate: (frame: Frame) => boolean): Promise<Frame> {
    for (;;) {
      const found = this.frames.find(predicate);
      if (found) return found;
      await new Promise<void>((wake) => this.waiters.push(wake));
    }
  }

  async socketId(): Promise<string> {
    return (await this.next((frame) => frame.event === 'pusher:connection_established')).data.socket_id;
  }

  send(event: string, data: unknown) {
    this.socket.send(JSON.stringify({ event, data }));
  }

  async subscribe(workspaceId = owner.workspaceId, token = owner.token) {
    const channel = `private-workspace.${workspaceId}`;
    const auth = await call('POST', '/broadcasting/auth', token, { socket_id: await this.socketId(), channel_name: channel });
    this.send('pusher:subscribe', { channel, auth: auth.body.auth });
    return channel;
  }

  close() {
    this.socket.terminate();
  }
}

const sockets: TestSocket[] = [];
function open(key?: string) {
  const socket = new TestSocket(key);
  sockets.push(socket);
  return socket;
}
afterEach(() => {
  for (const socket of sockets.splice(0)) socket.close();
});

describe('connection', () => {
  it('opens with a socket id of digits.digits and an activity timeout, and answers pings', async () => {
    const client = open();
    const established = await client.next((frame) => frame.event === 'pusher:connection_established');
    expect(established.data.socket_id).toMatch(/^\d+\.\d+$/);
    expect(established.data.activity_timeout).toBeGreaterThan(0);
    client.send('pusher:ping', {});
    await client.next((frame) => frame.event === 'pusher:pong');
  });

  it('closes an unknown key with 4001', async () => {
    const client = open('not-our-key');
    expect(await client.closed).toEqual({ code: 4001 });
    expect(client.frames[0]).toMatchObject({ event: 'pusher:error', data: { code: 4001 } });
  });

  it('refuses client events and keeps the socket open', async () => {
    const client = open();
    await client.subscribe();
    client.send('client-typing', {});
    await client.next((frame) => frame.event === 'pusher:error' && frame.data.code === 4301);
    client.send('pusher:ping', {});
    await client.next((frame) => frame.event === 'pusher:pong');
  });

  it('answers on after frames that are JSON but no message, and closes a socket that sends an oversized frame', async () => {
    const client = open();
    await client.socketId();
    for (const text of ['null', '7', '"text"', '[]']) client.socket.send(text);
    client.send('pusher:ping', {});
    await client.next((frame) => frame.event === 'pusher:pong');

    const flooding = open();
    await flooding.socketId();
    flooding.send('pusher:ping', 'x'.repeat(1024 * 1024));
    expect(await flooding.closed).toEqual({ code: 1009 });
    expect((await call('GET', '/userInfo', owner.token)).status).toBe(200);
  });
});

describe('private channels', () => {
  it('signs only socket ids of digits.digits, and only for the member\'s own workspaces', async () => {
    const channel = `private-workspace.${owner.workspaceId}`;
    for (const socketId of ['1.2x', 'abc', '12', '1.2.3', '']) {
      expect((await call('POST', '/broadcasting/auth', owner.token, { socket_id: socketId, channel_name: channel })).status).toBe(422);
    }
    const stranger = service.createSession('09123330002');
    expect((await call('POST', '/broadcasting/auth', stranger.token, { socket_id: '1.2', channel_name: channel })).status).toBe(403);
  });

  it('forwards every REST change to the subscribed channel with its record', async () => {
    const client = open();
    const channel = await client.subscribe();
    await client.next((frame) => frame.event === 'pusher_internal:subscription_succeeded' && frame.channel === channel);

    const project = await call('POST', `/workspace/${owner.workspaceId}/projects`, owner.token, { name: 'API', color: '#fff' });
    const folder = await call('POST', `/project/${project.body.data.id}/folders`, owner.token, { name: 'Users' });
    const folderId = folder.body.data.id;
    const created = await call('POST', `/folder/${folderId}/requests`, owner.token, { name: 'Live', method: 'GET', url: 'http://x' });
    const event = await client.next((frame) => frame.event === 'request.created');
    expect(event).toMatchObject({ channel, data: { request: { id: created.body.data.id, folder_id: folderId, name: 'Live' } } });
  });

  it('refuses a wrong signature or a switched-off subscription with pusher:error, the socket left open', async () => {
    const client = open();
    await client.socketId();
    client.send('pusher:subscribe', { channel: `private-workspace.${owner.workspaceId}`, auth: `${service.realtimeAppKey}:00` });
    await client.next((frame) => frame.event === 'pusher:error' && frame.data.code === 4009);

    service.realtime.rejectSubscriptions(true);
    await client.subscribe();
    const errors = () => client.frames.filter((frame) => frame.event === 'pusher:error');
    await client.next(() => errors().length === 2);
    expect(client.socket.readyState).toBe(WebSocket.OPEN);
    expect(service.realtime.sockets()).toContainEqual({ socketId: await client.socketId(), channels: [], pongs: 0 });
  });
});

describe('ended access', () => {
  it('closes a revoked member\'s sockets on the channel at once with a retry code; the owner keeps receiving, the member is refused again', async () => {
    const guest = service.createSession('09123330003');
    const invited = await call('POST', `/workspace/${owner.workspaceId}/invitations`, owner.token, { mobile: guest.member.mobile });
    await call('PATCH', `/invitations/${invited.body.data.id}`, guest.token, { status: 'accepted' });

    const ownerSocket = open();
    const channel = await ownerSocket.subscribe();
    const guestSocket = open();
    await guestSocket.subscribe(owner.workspaceId, guest.token);
    await guestSocket.next((frame) => frame.event === 'pusher_internal:subscription_succeeded');
    // Signed but not yet used: the signature must not outlive the access either.
    const signedOnly = open();
    await call('POST', '/broadcasting/auth', guest.token, { socket_id: await signedOnly.socketId(), channel_name: channel });

    await call('DELETE', `/workspace/${owner.workspaceId}/invitations/${invited.body.data.id}`, owner.token);
    expect((await guestSocket.closed).code).toBe(4200);
    expect((await signedOnly.closed).code).toBe(4200);

    await call('POST', `/workspace/${owner.workspaceId}/projects`, owner.token, { name: 'After revoke' });
    await ownerSocket.next((frame) => frame.event === 'project.created');
    expect(guestSocket.frames.some((frame) => frame.event === 'project.created')).toBe(false);

    const again = open();
    const refused = await call('POST', '/broadcasting/auth', guest.token, { socket_id: await again.socketId(), channel_name: channel });
    expect(refused.status).toBe(403);
  });
});

describe('switches', () => {
  async function subscribedClient() {
    const client = open();
    const channel = await client.subscribe();
    await client.next((frame) => frame.event === 'pusher_internal:subscription_succeeded');
    return { client, channel };
  }

  const rename = (name: string) => call('PATCH', `/workspaces/${owner.workspaceId}`, owner.token, { name });

  it('holds broadcasts until released, then sends them in order', async () => {
    const { client } = await subscribedClient();
    service.realtime.holdBroadcasts();
    await rename('First');
    await rename('Second');
    client.send('pusher:ping', {});
    await client.next((frame) => frame.event === 'pusher:pong');
    expect(client.frames.some((frame) => frame.event === 'workspace.updated')).toBe(false);
    service.realtime.releaseBroadcasts();
    await client.next((frame) => frame.data?.workspace?.name === 'Second');
    const names = client.frames.filter((frame) => frame.event === 'workspace.updated').map((frame) => frame.data.workspace.name);
    expect(names).toEqual(['First', 'Second']);
  });

  it('stops answering pings while told to', async () => {
    const { client } = await subscribedClient();
    service.realtime.ignorePings(true);
    client.send('pusher:ping', {});
    await rename('After ping');
    await client.next((frame) => frame.event === 'workspace.updated');
    expect(client.frames.some((frame) => frame.event === 'pusher:pong')).toBe(false);
  });

  it('drops sockets cleanly with a retry close or abruptly without one', async () => {
    const clean = open();
    await clean.socketId();
    service.realtime.dropConnections();
    expect((await clean.closed).code).toBe(4200);

    const abrupt = open();
    await abrupt.socketId();
    service.realtime.dropConnections({ abrupt: true });
    expect((await abrupt.closed).code).toBe(1006);
  });

  it('refuses upgrades while told to', async () => {
    service.realtime.refuseUpgrades(true);
    const client = open();
    expect((await client.closed).code).toBe(1006);
    expect(client.frames).toEqual([]);
  });

  it('works over the control path: list sockets and inject a raw frame', async () => {
    const { client, channel } = await subscribedClient();
    const listed = (await (await fetch(`${service.origin}/__control/realtime/sockets`)).json()) as Array<{ channels: string[] }>;
    expect(listed.some((entry) => entry.channels.includes(channel))).toBe(true);
    await fetch(`${service.origin}/__control/realtime/inject`, {
      method: 'POST',
      body: JSON.stringify({ channel, frame: { event: 'request.deleted', channel, data: '{"request":{"id":5}}' } }),
    });
    expect((await client.next((frame) => frame.event === 'request.deleted')).data).toEqual({ request: { id: 5 } });
  });
});

describe('callers that flood or never read', () => {
  it('repeats only the start of a refused channel name, and the socket stays open', async () => {
    const client = open();
    await client.socketId();
    const channel = `private-workspace.${'9'.repeat(60_000)}`;
    client.send('pusher:subscribe', { channel, auth: `${service.realtimeAppKey}:00` });
    const refusal = await client.next((frame) => frame.event === 'pusher:error' && frame.data.code === 4009);
    expect(refusal.data.message.length).toBeLessThan(200);
    expect(refusal.data.message).toMatch(/^Subscription to private-workspace\.9+… refused\.$/);
    client.send('pusher:ping', {});
    await client.next((frame) => frame.event === 'pusher:pong');
  });

  it('cuts a socket that stops reading while changes pile up for it, and serves on', async () => {
    const client = open();
    await client.subscribe();
    await client.next((frame) => frame.event === 'pusher_internal:subscription_succeeded');
    const socketId = await client.socketId();
    const project = (await call('POST', `/workspace/${owner.workspaceId}/projects`, owner.token, { name: 'Piling' })).body.data;
    const folder = (await call('POST', `/project/${project.id}/folders`, owner.token, { name: 'F' })).body.data;
    const saved = (await call('POST', `/folder/${folder.id}/requests`, owner.token, { name: 'R' })).body.data;
    // The client reads nothing more: every change's event waits for it.
    (client.socket as unknown as { _socket: { pause(): void; resume(): void } })._socket.pause();
    const listed = () => service.realtime.sockets().some((entry) => entry.socketId === socketId);
    let changes = 0;
    // Far more than the machine's socket buffers and the service's bound hold; without a bound the loop ends at its cap.
    while (listed() && changes < 200) {
      const body = `${changes}`.padEnd(1024 * 1024, 'x');
      expect((await call('PATCH', `/folder/${folder.id}/requests/${saved.id}`, owner.token, { body })).status).toBe(200);
      changes += 1;
    }
    expect(listed()).toBe(false);
    (client.socket as unknown as { _socket: { resume(): void } })._socket.resume();
    expect((await client.closed).code).toBe(1006);
    expect((await call('GET', `/workspaces/${owner.workspaceId}`, owner.token)).status).toBe(200);
  });
});
