/**
 * The 10-second stale check: a connection reported "connected" whose
 * WebSocket is no longer open is marked down and handed to the stale handler
 * (the keeper reconnects). Skipped while the page is hidden.
 */
import { currentSocket } from './currentClient';
import { realtimeStatus } from './realtimeStatusStore';

export const WATCHDOG_INTERVAL_MS = 10_000;

export interface WatchdogOptions {
  onStale(reason: string): void;
}

let timer: ReturnType<typeof setInterval> | null = null;
let onStale: ((reason: string) => void) | null = null;

function check(): void {
  if (!onStale || (typeof document !== 'undefined' && document.visibilityState === 'hidden')) return;
  const store = realtimeStatus();
  if (store.status !== 'connected') return;
  const socket = currentSocket();
  if (socket && socket.readyState !== WebSocket.OPEN) {
    const reason = 'WebSocket is not open';
    store.setHeartbeatHealthy(false);
    store.markDisconnected(reason);
    store.setStatus('disconnected');
    onStale(reason);
    return;
  }
  store.setHeartbeatHealthy(true);
}

/** Stops any previous watchdog, checks at once and then every 10 s. */
export function startWatchdog(options: WatchdogOptions): void {
  stopWatchdog();
  onStale = options.onStale;
  check();
  timer = setInterval(check, WATCHDOG_INTERVAL_MS);
}

export function stopWatchdog(): void {
  if (timer !== null) clearInterval(timer);
  timer = null;
  onStale = null;
}
