/**
 * Watches the protocol's heartbeat on the WebSocket the connection uses:
 * every frame in marks traffic, "pusher:ping" and "pusher:pong" frames are
 * recorded in the status store. Outgoing pongs are seen by wrapping the
 * socket's `send`, which detaching puts back.
 */
import { realtimeStatus } from './realtimeStatusStore';

export interface HeartbeatRecord {
  lastInboundAt: number | null;
  lastPingAt: number | null;
  lastPongAt: number | null;
  awaitingPongSince: number | null;
  healthy: boolean;
}

const heartbeat: HeartbeatRecord = {
  lastInboundAt: null,
  lastPingAt: null,
  lastPongAt: null,
  awaitingPongSince: null,
  healthy: true,
};

export function heartbeatRecord(): Readonly<HeartbeatRecord> {
  return heartbeat;
}

export function resetHeartbeatRecord(): void {
  Object.assign(heartbeat, { lastInboundAt: null, lastPingAt: null, lastPongAt: null, awaitingPongSince: null, healthy: true });
}

function eventOf(frame: unknown): string | null {
  if (typeof frame !== 'string') return null;
  try {
    const parsed = JSON.parse(frame) as unknown;
    return typeof parsed === 'object' && parsed !== null && typeof (parsed as { event?: unknown }).event === 'string'
      ? (parsed as { event: string }).event
      : null;
  } catch {
    return null;
  }
}

function notePong(): void {
  const now = Date.now();
  Object.assign(heartbeat, { lastPongAt: now, awaitingPongSince: null, healthy: true });
  realtimeStatus().recordPong(now);
}

let detachCurrent: (() => void) | null = null;

/** Starts watching `socket`; any socket watched before is let go first. */
export function attachHeartbeatMonitor(socket: WebSocket): void {
  detachHeartbeatMonitor();
  const onMessage = (message: MessageEvent) => {
    heartbeat.lastInboundAt = Date.now();
    heartbeat.healthy = true;
    const event = eventOf(message.data);
    if (event === 'pusher:ping') {
      const now = Date.now();
      Object.assign(heartbeat, { lastPingAt: now, awaitingPongSince: now });
      realtimeStatus().recordPing(now);
    } else if (event === 'pusher:pong') {
      notePong();
    }
  };
  const ownSend = Object.prototype.hasOwnProperty.call(socket, 'send') ? socket.send : null;
  const send = socket.send;
  socket.send = function sendWatched(this: WebSocket, data) {
    if (eventOf(data) === 'pusher:pong') notePong();
    return send.call(this, data);
  };
  socket.addEventListener('message', onMessage);
  detachCurrent = () => {
    socket.removeEventListener('message', onMessage);
    if (ownSend) socket.send = ownSend;
    else delete (socket as Partial<Pick<WebSocket, 'send'>>).send;
  };
}

export function detachHeartbeatMonitor(): void {
  detachCurrent?.();
  detachCurrent = null;
}
