/**
 * The front end's one realtime client (Pusher protocol 7 over WebSocket
 * only). It exists while a member session exists and the session-expired
 * notice is closed, and is replaced when the member token changes. Its
 * connection states feed `RealtimeStatusStore`; every reconnect path goes
 * through `reconnectRealtime`, whose 500 ms merge makes simultaneous
 * triggers produce one new client.
 */
import Pusher from 'pusher-js';
import { endpoints, type Endpoints } from '../service/endpoints';
import { expireSession, isSignedIn, readMemberToken, setRealtimeTeardown } from '../service/memberSession';
import { isSessionExpiredOpen } from '../service/sessionExpiredStore';
import { authorizeChannel } from './channelAuthorizer';
import { currentClient, currentSocket, setCurrentClient } from './currentClient';
import { attachHeartbeatMonitor, detachHeartbeatMonitor, resetHeartbeatRecord } from './heartbeat';
import { realtimeStatus, type RealtimeStatus } from './realtimeStatusStore';
import { stopWatchdog } from './watchdog';

export type RealtimeClient = Pusher;
export type RealtimeSettings = Pick<Endpoints, 'apiBaseUrl' | 'realtimeHost' | 'realtimePort' | 'realtimeUseTls' | 'realtimeAppKey'>;

/** Reconnects closer together than this are merged into one. */
export const RECONNECT_MERGE_MS = 500;

let settingsOverride: RealtimeSettings | null = null;
let clientToken: string | null = null;
let lastReconnectAt: number | null = null;
let unbindStatusHandlers: (() => void) | null = null;

/** Puts other endpoint settings in place (tests, another embedding); null goes back to the build's. */
export function setRealtimeSettings(settings: RealtimeSettings | null): void {
  settingsOverride = settings;
}

function settings(): RealtimeSettings {
  return settingsOverride ?? endpoints;
}

/** Maps the protocol client's connection state onto the app's status. */
export function statusOfConnectionState(state: string): RealtimeStatus {
  switch (state) {
    case 'connected':
      return 'connected';
    case 'connecting':
    case 'initialized':
      return 'connecting';
    case 'failed':
      return 'failed';
    case 'unavailable':
      return 'unavailable';
    default:
      return 'disconnected';
  }
}

interface ConnectionError {
  type?: string;
  error?: { message?: unknown; data?: { message?: unknown } } | null;
  data?: { message?: unknown; code?: unknown } | null;
  message?: unknown;
}

function errorReason(error: ConnectionError | null | undefined): string {
  const candidates = [error?.error?.message, error?.error?.data?.message, error?.data?.message, error?.message];
  const text = candidates.find((candidate) => typeof candidate === 'string' && candidate.trim() !== '');
  return typeof text === 'string' ? text : 'WebSocket connection error';
}

function applyConnectionState(state: string): void {
  const status = statusOfConnectionState(state);
  const store = realtimeStatus();
  store.setStatus(status);
  if (status !== 'connected') {
    detachHeartbeatMonitor();
    return;
  }
  store.markConnected();
  resetHeartbeatRecord();
  const socket = currentSocket();
  if (socket) attachHeartbeatMonitor(socket);
  else detachHeartbeatMonitor();
}

/** Binds the status handlers to the client's connection (again: the old ones go first). */
function bindStatusHandlers(target: Pusher): void {
  unbindStatusHandlers?.();
  const connection = target.connection;
  const onStateChange = ({ current }: { current: string }) => applyConnectionState(current);
  const onError = (error: ConnectionError) => {
    const reason = errorReason(error);
    // A protocol error on an open connection (a refused subscription, say)
    // leaves the socket healthy: it is recorded, the status stays.
    if (error?.type === 'PusherError' && connection.state === 'connected') {
      realtimeStatus().recordError(reason);
      return;
    }
    realtimeStatus().markDisconnected(reason);
    realtimeStatus().setStatus('failed');
  };
  const onDisconnected = () => {
    realtimeStatus().markDisconnected('WebSocket disconnected');
    realtimeStatus().setStatus('disconnected');
  };
  connection.bind('state_change', onStateChange);
  connection.bind('error', onError);
  connection.bind('disconnected', onDisconnected);
  unbindStatusHandlers = () => {
    connection.unbind('state_change', onStateChange);
    connection.unbind('error', onError);
    connection.unbind('disconnected', onDisconnected);
    detachHeartbeatMonitor();
  };
  applyConnectionState(connection.state);
}

function dropClient(): void {
  unbindStatusHandlers?.();
  unbindStatusHandlers = null;
  currentClient()?.disconnect();
  setCurrentClient(null);
  clientToken = null;
}

/** The existing client, or a new one for the signed-in member; nothing when there can be none. */
export function connectRealtime(): RealtimeClient | null {
  if (typeof window === 'undefined') return null;
  const store = realtimeStatus();
  if (isSessionExpiredOpen()) {
    store.setStatus('unconfigured');
    return null;
  }
  const token = readMemberToken();
  if (!token) {
    store.setStatus('unconfigured');
    return null;
  }
  const existing = currentClient();
  if (existing && clientToken === token) {
    bindStatusHandlers(existing);
    return existing;
  }
  if (existing) dropClient();
  const { apiBaseUrl, realtimeAppKey, realtimeHost, realtimePort, realtimeUseTls } = settings();
  if (!apiBaseUrl.trim() || !realtimeAppKey.trim() || !realtimeHost.trim()) {
    store.setStatus('unconfigured');
    return null;
  }
  store.setStatus('connecting');
  const client = new Pusher(realtimeAppKey.trim(), {
    cluster: '',
    wsHost: realtimeHost.trim(),
    wsPort: realtimePort,
    wssPort: realtimePort,
    forceTLS: realtimeUseTls,
    enabledTransports: ['ws', 'wss'],
    enableStats: false,
    channelAuthorization: {
      customHandler: ({ socketId, channelName }, callback) => {
        authorizeChannel(apiBaseUrl, socketId, channelName).then(
          (authorization) => callback(null, authorization),
          (error: unknown) => callback(error instanceof Error ? error : new Error('Auth failed'), null),
        );
      },
    },
  });
  setCurrentClient(client);
  clientToken = token;
  bindStatusHandlers(client);
  return client;
}

/** Disconnects and drops the client; the watchdog too when asked. */
export function teardownRealtime(stopWatchdogToo: boolean): void {
  if (stopWatchdogToo) stopWatchdog();
  resetHeartbeatRecord();
  if (currentClient()) {
    dropClient();
    realtimeStatus().setStatus('disconnected');
  }
  clientToken = null;
}

/** A fresh client, unless one was made less than 500 ms ago (then that one). */
export function reconnectRealtime(): RealtimeClient | null {
  const store = realtimeStatus();
  if (isSessionExpiredOpen()) {
    store.setStatus('unconfigured');
    return null;
  }
  if (!isSignedIn()) {
    expireSession({ reason: 'unauthorized' });
    store.setStatus('unconfigured');
    return null;
  }
  const now = Date.now();
  if (lastReconnectAt !== null && now - lastReconnectAt < RECONNECT_MERGE_MS) return currentClient();
  lastReconnectAt = now;
  teardownRealtime(false);
  store.bumpReconnectSession();
  return connectRealtime();
}

// A session that ends takes the client and its watchdog with it.
setRealtimeTeardown(() => {
  teardownRealtime(true);
  realtimeStatus().setStatus('unconfigured');
});
