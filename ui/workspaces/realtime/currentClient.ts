/** The one realtime client of the page, shared by the connection and its watchdog. */
import type Pusher from 'pusher-js';

let client: Pusher | null = null;

export function currentClient(): Pusher | null {
  return client;
}

export function setCurrentClient(next: Pusher | null): void {
  client = next;
}

/** The client's connection, or nothing. */
export function currentConnection(): Pusher['connection'] | null {
  return client?.connection ?? null;
}

/** The WebSocket the connection uses at the moment, if any. */
export function currentSocket(): WebSocket | null {
  const inner = client?.connection.connection as { transport?: { socket?: WebSocket } } | null | undefined;
  return inner?.transport?.socket ?? null;
}
