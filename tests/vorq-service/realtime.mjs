// @ts-check
/**
 * The stand-in service's realtime endpoint: a Pusher-protocol-7 WebSocket
 * server on the service's own HTTP server at "/app/<key>". Private channels
 * are checked against the signature that "/broadcasting/auth" hands out;
 * every change the REST API broadcasts is forwarded to the sockets that
 * subscribed to its channel.
 *
 * Test switches (in-process, or over HTTP under "/__control/realtime"):
 * drop connections (clean or abrupt), stop answering pings, refuse
 * upgrades, reject subscriptions, hold/release or delay broadcasts, inject
 * a raw event, list sockets.
 *
 * A member whose access to a workspace ends loses its channel at once: every
 * socket that was given that member's authorisation for the channel is
 * closed with a retry code. The signature stays valid only for its socket,
 * so the client that reconnects must ask again and is refused, and its
 * recovery fetch meets the service's refusal.
 */
import { createHmac, randomInt, timingSafeEqual } from 'node:crypto';
import { WebSocketServer } from 'ws';

/** @typedef {import('node:http').Server} Server */
/** @typedef {import('ws').WebSocket} WebSocket */
/** @typedef {{ channel: string, event: string, data: unknown }} Broadcast */
/**
 * @typedef {object} Client
 * @property {WebSocket} socket
 * @property {string} socketId
 * @property {Set<string>} channels
 * @property {Map<string, number>} grants channel to the member whose authorisation the socket was given
 * @property {number} pongs pongs the client sent, answering the endpoint's pings
 */

/** Seconds of silence after which a client should ping; the protocol's usual value. */
export const ACTIVITY_TIMEOUT_SECONDS = 120;

/** Pusher protocol error codes the endpoint answers with. */
const APP_UNKNOWN = 4001;
const UNSUPPORTED_PROTOCOL = 4007;
const SUBSCRIPTION_REFUSED = 4009;
const CLIENT_EVENT_REFUSED = 4301;
/** A close the client retries at once ("retry" range of the protocol). */
const CLOSE_RETRY = 4200;

/** Socket ids are "digits.digits", as the protocol's clients expect. */
export const SOCKET_ID_PATTERN = /^\d+\.\d+$/;

/** Protocol frames are a few hundred bytes; a larger frame closes its socket instead of being held. */
const MAX_FRAME_BYTES = 64 * 1024;

/**
 * What one socket may have waiting unsent before another frame: a client
 * that never reads would otherwise have the service hold every answer and
 * event for it until it runs out of memory. A socket past it is cut.
 */
export const MAX_UNSENT_BYTES = 1024 * 1024;

/** How much of a channel name a refusal repeats. */
const NAME_SHOWN = 100;

/**
 * The signature a private channel subscription must carry:
 * "<key>:" + hex HMAC-SHA256 of "<socket_id>:<channel>" under the secret.
 * @param {string} appKey @param {string} appSecret @param {string} socketId @param {string} channel
 */
export function channelSignature(appKey, appSecret, socketId, channel) {
  return `${appKey}:${createHmac('sha256', appSecret).update(`${socketId}:${channel}`).digest('hex')}`;
}

/** @param {string} a @param {string} b */
function sameSecretText(a, b) {
  const left = Buffer.from(a);
  const right = Buffer.from(b);
  return left.length === right.length && timingSafeEqual(left, right);
}

/**
 * @param {object} options
 * @param {Server} options.server
 * @param {string} options.appKey
 * @param {string} options.appSecret
 * @param {import('node:events').EventEmitter} options.events emits "broadcast" {channel, event, data}
 * @param {(req: import('node:http').IncomingMessage) => { status: number, message: string } | null} options.refusal
 *   why an upgrade is refused before it is looked at (a foreign page or host), or null
 */
export function attachRealtime({ server, appKey, appSecret, events, refusal }) {
  const wss = new WebSocketServer({ noServer: true, maxPayload: MAX_FRAME_BYTES });
  /** @type {Set<Client>} */
  const clients = new Set();
  const switches = {
    refuseUpgrades: false,
    ignorePings: false,
    rejectSubscriptions: false,
    holdBroadcasts: false,
    broadcastDelayMs: 0,
  };
  /** @type {Broadcast[]} */
  let held = [];

  /** @param {WebSocket} socket @param {Record<string, unknown>} message */
  function send(socket, message) {
    sendText(socket, JSON.stringify(message));
  }

  /** @param {WebSocket} socket @param {string} text */
  function sendText(socket, text) {
    if (socket.readyState !== socket.OPEN) return;
    // A close frame would wait behind what is unsent: the connection is cut.
    if (socket.bufferedAmount > MAX_UNSENT_BYTES) socket.terminate();
    else socket.send(text);
  }

  /** @param {WebSocket} socket @param {number} code @param {string} message */
  function sendError(socket, code, message) {
    send(socket, { event: 'pusher:error', data: { code, message } });
  }

  server.on('upgrade', (req, socket, head) => {
    const url = new URL(req.url ?? '/', 'http://127.0.0.1');
    const match = /^\/app\/([^/]+)$/.exec(url.pathname);
    if (!match) return; // not ours: another upgrade handler may take it
    const refused = refusal(req);
    if (refused) {
      const body = JSON.stringify({ status: false, message: refused.message });
      socket.end(`HTTP/1.1 ${refused.status} Refused\r\nConnection: close\r\nContent-Type: application/json\r\nContent-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`);
      return;
    }
    if (switches.refuseUpgrades) {
      socket.end('HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\n\r\n');
      return;
    }
    wss.handleUpgrade(req, socket, head, (ws) => accept(ws, decodeURIComponent(match[1] ?? ''), url.searchParams.get('protocol')));
  });

  /** @param {WebSocket} socket @param {string} key @param {string | null} protocol */
  function accept(socket, key, protocol) {
    if (key !== appKey) {
      sendError(socket, APP_UNKNOWN, `App key ${shortName(key)} not in this cluster.`);
      socket.close(APP_UNKNOWN, 'Unknown app key');
      return;
    }
    if (protocol !== '7') {
      sendError(socket, UNSUPPORTED_PROTOCOL, 'Unsupported protocol version.');
      socket.close(UNSUPPORTED_PROTOCOL, 'Unsupported protocol version');
      return;
    }
    /** @type {Client} */
    const client = { socket, socketId: `${randomInt(1, 2 ** 31)}.${randomInt(1, 2 ** 31)}`, channels: new Set(), grants: new Map(), pongs: 0 };
    clients.add(client);
    socket.on('close', () => clients.delete(client));
    socket.on('error', () => clients.delete(client));
    socket.on('message', (raw) => receive(client, raw.toString()));
    send(socket, {
      event: 'pusher:connection_established',
      data: JSON.stringify({ socket_id: client.socketId, activity_timeout: ACTIVITY_TIMEOUT_SECONDS }),
    });
  }

  /** @param {Client} client @param {string} text */
  function receive(client, text) {
    /** @type {any} */
    let message;
    try {
      message = JSON.parse(text);
    } catch {
      sendError(client.socket, 4200, 'The message is not JSON.');
      return;
    }
    const event = typeof message?.event === 'string' ? message.event : '';
    // Any JSON arrives here, null and bare values included.
    const data = typeof message?.data === 'string' ? safeParse(message.data) : message?.data ?? {};
    if (event === 'pusher:ping') {
      if (!switches.ignorePings) send(client.socket, { event: 'pusher:pong', data: {} });
    } else if (event === 'pusher:pong') {
      client.pongs += 1;
    } else if (event === 'pusher:subscribe') {
      subscribe(client, String(data?.channel ?? ''), typeof data?.auth === 'string' ? data.auth : '');
    } else if (event === 'pusher:unsubscribe') {
      client.channels.delete(String(data?.channel ?? ''));
    } else if (event.startsWith('client-')) {
      sendError(client.socket, CLIENT_EVENT_REFUSED, 'Client events are not enabled.');
    }
  }

  /** @param {Client} client @param {string} channel @param {string} auth */
  function subscribe(client, channel, auth) {
    const expected = channelSignature(appKey, appSecret, client.socketId, channel);
    if (switches.rejectSubscriptions || !channel.startsWith('private-') || !sameSecretText(auth, expected)) {
      // The socket stays open: only the subscription fails.
      sendError(client.socket, SUBSCRIPTION_REFUSED, `Subscription to ${shortName(channel)} refused.`);
      return;
    }
    client.channels.add(channel);
    send(client.socket, { event: 'pusher_internal:subscription_succeeded', channel, data: '{}' });
  }

  /** @param {Broadcast} broadcast */
  function deliver({ channel, event, data }) {
    const frame = { event, channel, data: JSON.stringify(data) };
    for (const client of clients) if (client.channels.has(channel)) send(client.socket, frame);
  }

  /** @param {Broadcast} broadcast */
  function onBroadcast(broadcast) {
    if (switches.holdBroadcasts) held.push(broadcast);
    else if (switches.broadcastDelayMs > 0) setTimeout(() => deliver(broadcast), switches.broadcastDelayMs);
    else deliver(broadcast);
  }
  events.on('broadcast', onBroadcast);

  const realtime = {
    /**
     * Notes which member's authorisation a socket was given for a channel.
     * @param {string} socketId @param {string} channel @param {number} memberId
     */
    grant(socketId, channel, memberId) {
      for (const client of clients) if (client.socketId === socketId) client.grants.set(channel, memberId);
    },
    /**
     * Ends a member's hold on a channel: their sockets stop receiving it and
     * are closed, so their clients reconnect and find the access gone.
     * @param {string} channel @param {number} memberId
     */
    endAccess(channel, memberId) {
      for (const client of clients) {
        if (client.grants.get(channel) !== memberId) continue;
        client.grants.delete(channel);
        client.channels.delete(channel);
        client.socket.close(CLOSE_RETRY, `Access to ${channel} ended`);
      }
    },
    /** Closes every socket: cleanly (a close frame) or abruptly (the TCP connection cut). */
    dropConnections({ abrupt = false } = {}) {
      for (const client of clients) {
        if (abrupt) client.socket.terminate();
        else client.socket.close(CLOSE_RETRY, 'Dropped by the test');
      }
    },
    /** @param {boolean} on */
    refuseUpgrades(on) {
      switches.refuseUpgrades = on;
    },
    /** @param {boolean} on */
    ignorePings(on) {
      switches.ignorePings = on;
    },
    /** @param {boolean} on */
    rejectSubscriptions(on) {
      switches.rejectSubscriptions = on;
    },
    holdBroadcasts() {
      switches.holdBroadcasts = true;
    },
    /** Sends the held broadcasts in their order and stops holding. */
    releaseBroadcasts() {
      switches.holdBroadcasts = false;
      const pending = held;
      held = [];
      for (const broadcast of pending) onBroadcast(broadcast);
    },
    /** @param {number} ms */
    delayBroadcasts(ms) {
      switches.broadcastDelayMs = Math.max(0, ms);
    },
    /**
     * Sends one frame as given: a text goes out unchanged, anything else as
     * JSON; only to sockets on `channel` when it is named.
     * @param {unknown} frame @param {{ channel?: string }} [target]
     */
    inject(frame, target = {}) {
      const text = typeof frame === 'string' ? frame : JSON.stringify(frame);
      for (const client of clients) {
        if (target.channel && !client.channels.has(target.channel)) continue;
        sendText(client.socket, text);
      }
    },
    sockets() {
      return [...clients].map((client) => ({ socketId: client.socketId, channels: [...client.channels], pongs: client.pongs }));
    },
    /** Clears every switch (held broadcasts are dropped). */
    reset() {
      Object.assign(switches, { refuseUpgrades: false, ignorePings: false, rejectSubscriptions: false, holdBroadcasts: false, broadcastDelayMs: 0 });
      held = [];
    },
    /**
     * The switches over HTTP, below "/__control/realtime".
     * @param {string} method @param {string} path @param {Record<string, any>} body
     * @returns {{ status: number, body: unknown } | undefined}
     */
    control(method, path, body) {
      const done = (/** @type {unknown} */ result = {}) => ({ status: 200, body: result });
      if (method === 'GET' && path === '/sockets') return done(realtime.sockets());
      if (method !== 'POST') return undefined;
      switch (path) {
        case '/drop':
          realtime.dropConnections({ abrupt: body.abrupt === true });
          return done();
        case '/refuse-upgrades':
          realtime.refuseUpgrades(body.on !== false);
          return done();
        case '/ignore-pings':
          realtime.ignorePings(body.on !== false);
          return done();
        case '/reject-subscriptions':
          realtime.rejectSubscriptions(body.on !== false);
          return done();
        case '/hold':
          realtime.holdBroadcasts();
          return done();
        case '/release':
          realtime.releaseBroadcasts();
          return done();
        case '/delay':
          realtime.delayBroadcasts(Number(body.ms) || 0);
          return done();
        case '/inject':
          realtime.inject(body.frame, { channel: typeof body.channel === 'string' ? body.channel : undefined });
          return done();
        case '/reset':
          realtime.reset();
          return done();
        default:
          return undefined;
      }
    },
    close() {
      events.off('broadcast', onBroadcast);
      for (const client of clients) client.socket.terminate();
      wss.close();
    },
  };
  return realtime;
}

/** A name as a refusal repeats it: its start only. @param {string} name */
function shortName(name) {
  return name.length > NAME_SHOWN ? `${name.slice(0, NAME_SHOWN)}…` : name;
}

/** @param {string} text */
function safeParse(text) {
  try {
    return JSON.parse(text);
  } catch {
    return {};
  }
}
