/**
 * The realtime client (pusher-js) against the stand-in service's endpoint:
 * connection states, channel authorisation, events reaching the cached
 * tree, refused subscriptions, drops and the heartbeat.
 */
import { QueryClient } from '@tanstack/react-query';
import { waitFor } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { startVorqService, type VorqService } from '../../../tests/vorq-service/server.mjs';
import { MEMBER_SESSION_KEY, resetSessionExpiry } from '../service/memberSession';
import { serviceQueries } from '../service/queries';
import { normalizeWorkspace } from '../service/records';
import { useSessionExpiredStore } from '../service/sessionExpiredStore';
import { findRequestWithFolder } from '../tree/model/treeLookups';
import { connectRealtime, reconnectRealtime, setRealtimeSettings, statusOfConnectionState, teardownRealtime } from './realtimeConnection';
import { realtimeStatus, useRealtimeStatusStore } from './realtimeStatusStore';
import { WorkspaceChannelSync } from './WorkspaceChannelSync';

let service: VorqService;
let token: string;
let workspaceId: number;
let folderId: number;

async function call(method: string, path: string, body?: unknown) {
  const response = await fetch(`${service.apiBaseUrl}${path}`, {
    method,
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return ((await response.json()) as { data: any }).data;
}

beforeAll(async () => {
  service = await startVorqService({ log: () => {} });
  token = service.createSession('09124440001').token;
  workspaceId = (await call('GET', '/workspaces')).workspaces[0].id;
  const project = await call('POST', `/workspace/${workspaceId}/projects`, { name: 'API' });
  folderId = (await call('POST', `/project/${project.id}/folders`, { name: 'Users' })).id;
});
afterAll(() => service.close());

beforeEach(() => {
  localStorage.setItem(MEMBER_SESSION_KEY, JSON.stringify({ member_token: token }));
  setRealtimeSettings({
    apiBaseUrl: service.apiBaseUrl,
    realtimeHost: '127.0.0.1',
    realtimePort: service.port,
    realtimeUseTls: false,
    realtimeAppKey: service.realtimeAppKey,
  });
});
afterEach(() => {
  teardownRealtime(true);
  service.realtime.reset();
  service.clearRules();
  resetSessionExpiry();
  vi.restoreAllMocks();
});

const status = () => realtimeStatus().status;

async function connected() {
  const client = connectRealtime();
  expect(client).not.toBeNull();
  await waitFor(() => expect(status()).toBe('connected'));
  return client!;
}

async function cacheWithServiceTree() {
  const cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  cache.setQueryData(serviceQueries.workspace(workspaceId).queryKey, normalizeWorkspace(await call('GET', `/workspaces/${workspaceId}`)));
  return cache;
}

async function syncing(client: ReturnType<typeof connectRealtime>, cache: QueryClient) {
  const sync = new WorkspaceChannelSync({ client: client!, cache, workspaceId, enabled: true });
  sync.start();
  const channel = `private-workspace.${workspaceId}`;
  await waitFor(() => expect(service.realtime.sockets().some((socket) => socket.channels.includes(channel))).toBe(true));
  return sync;
}

describe('connection states', () => {
  it.each([
    ['connected', 'connected'],
    ['connecting', 'connecting'],
    ['initialized', 'connecting'],
    ['failed', 'failed'],
    ['unavailable', 'unavailable'],
    ['disconnected', 'disconnected'],
    ['something new', 'disconnected'],
  ])('maps "%s" to "%s"', (state, expected) => {
    expect(statusOfConnectionState(state)).toBe(expected);
  });

  it('connects once per member token and replaces the client for another member', async () => {
    const first = await connected();
    expect(connectRealtime()).toBe(first);
    localStorage.setItem(MEMBER_SESSION_KEY, JSON.stringify({ member_token: service.createSession('09124440002').token }));
    const second = connectRealtime();
    expect(second).not.toBe(first);
    await waitFor(() => expect(status()).toBe('connected'));
  });

  it('makes no client without a token, with the notice open or without settings', () => {
    localStorage.removeItem(MEMBER_SESSION_KEY);
    expect(connectRealtime()).toBeNull();
    expect(status()).toBe('unconfigured');

    localStorage.setItem(MEMBER_SESSION_KEY, JSON.stringify({ member_token: token }));
    useSessionExpiredStore.getState().open();
    expect(connectRealtime()).toBeNull();
    useSessionExpiredStore.getState().close();

    setRealtimeSettings({ apiBaseUrl: service.apiBaseUrl, realtimeHost: ' ', realtimePort: 1, realtimeUseTls: false, realtimeAppKey: 'k' });
    expect(connectRealtime()).toBeNull();
    expect(status()).toBe('unconfigured');
  });

  it('merges reconnects closer together than 500 ms into one new client', async () => {
    await connected();
    const now = vi.spyOn(Date, 'now').mockReturnValue(1_000_000);
    const before = realtimeStatus().reconnectSession;
    const fresh = reconnectRealtime();
    now.mockReturnValue(1_000_200);
    expect(reconnectRealtime()).toBe(fresh);
    expect(realtimeStatus().reconnectSession).toBe(before + 1);
    now.mockReturnValue(1_000_700);
    expect(reconnectRealtime()).not.toBe(fresh);
    expect(realtimeStatus().reconnectSession).toBe(before + 2);
  });
});

describe('the workspace channel', () => {
  it('authorises the channel through the service and patches the tree with the events of another member\'s changes', async () => {
    const cache = await cacheWithServiceTree();
    const sync = await syncing(await connected(), cache);
    const created = await call('POST', `/folder/${folderId}/requests`, { name: 'Live', method: 'GET', url: 'http://x' });
    await waitFor(() =>
      expect(findRequestWithFolder(cache.getQueryData(serviceQueries.workspace(workspaceId).queryKey), created.id)).not.toBeNull(),
    );
    sync.stop();
  });

  it('keeps the status "connected" when a subscription is refused, recording the error', async () => {
    service.realtime.rejectSubscriptions(true);
    const client = await connected();
    const sync = new WorkspaceChannelSync({ client, cache: await cacheWithServiceTree(), workspaceId, enabled: true });
    sync.start();
    await waitFor(() => expect(realtimeStatus().lastError).toMatch(/refused/));
    expect(status()).toBe('connected');
    sync.stop();
  });

  it('ends the member session when the service answers the channel authorisation with 401', async () => {
    service.addRule({ path: '^/broadcasting/auth$', status: 401 });
    const client = await connected();
    const sync = new WorkspaceChannelSync({ client, cache: await cacheWithServiceTree(), workspaceId, enabled: true });
    sync.start();
    await waitFor(() => expect(localStorage.getItem(MEMBER_SESSION_KEY)).toBeNull());
    expect(useSessionExpiredStore.getState().isOpen).toBe(true);
    expect(status()).toBe('unconfigured');
    sync.stop();
  });

  it('comes back after the socket is cut and receives events again', async () => {
    const cache = await cacheWithServiceTree();
    const sync = await syncing(await connected(), cache);
    const seen: string[] = [];
    const stopWatching = useRealtimeStatusStore.subscribe((state, previous) => {
      if (state.status !== previous.status) seen.push(state.status);
    });
    service.realtime.dropConnections({ abrupt: true });
    await waitFor(() => expect(seen.at(-1)).toBe('connected'), { timeout: 10_000 });
    stopWatching();
    expect(seen[0]).not.toBe('connected');
    await waitFor(() => expect(service.realtime.sockets()[0]?.channels).toEqual([`private-workspace.${workspaceId}`]));
    const created = await call('POST', `/folder/${folderId}/requests`, { name: 'After drop' });
    await waitFor(() =>
      expect(findRequestWithFolder(cache.getQueryData(serviceQueries.workspace(workspaceId).queryKey), created.id)).not.toBeNull(),
    );
    sync.stop();
  });

  it('records the service\'s pings and the pongs sent back', async () => {
    await connected();
    service.realtime.inject({ event: 'pusher:ping', data: {} });
    await waitFor(() => expect(realtimeStatus().lastPongAt).not.toBeNull());
    expect(realtimeStatus().lastPingAt).not.toBeNull();
  });
});
