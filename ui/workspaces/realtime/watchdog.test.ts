import type Pusher from 'pusher-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setCurrentClient } from './currentClient';
import { realtimeStatus } from './realtimeStatusStore';
import { startWatchdog, stopWatchdog, WATCHDOG_INTERVAL_MS } from './watchdog';

/** A client whose connection uses a socket in the given ready state. */
function clientWithSocket(readyState: number): Pusher {
  return { connection: { connection: { transport: { socket: { readyState } } } } } as unknown as Pusher;
}

beforeEach(() => {
  vi.useFakeTimers();
  realtimeStatus().setStatus('connected');
});
afterEach(() => {
  stopWatchdog();
  setCurrentClient(null);
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('watchdog', () => {
  it('marks a "connected" status whose socket is closed as down and hands it to the stale handler', () => {
    const onStale = vi.fn();
    setCurrentClient(clientWithSocket(WebSocket.OPEN));
    startWatchdog({ onStale });
    expect(onStale).not.toHaveBeenCalled();

    setCurrentClient(clientWithSocket(WebSocket.CLOSED));
    vi.advanceTimersByTime(WATCHDOG_INTERVAL_MS);
    expect(onStale).toHaveBeenCalledWith('WebSocket is not open');
    expect(realtimeStatus()).toMatchObject({ status: 'disconnected', lastDisconnectReason: 'WebSocket is not open', heartbeatHealthy: false });
  });

  it('skips its check while the page is hidden or the status is not "connected", and stops when told', () => {
    const onStale = vi.fn();
    setCurrentClient(clientWithSocket(WebSocket.CLOSED));
    const visibility = vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden');
    startWatchdog({ onStale });
    visibility.mockReturnValue('visible');
    realtimeStatus().setStatus('connecting');
    vi.advanceTimersByTime(WATCHDOG_INTERVAL_MS);
    realtimeStatus().setStatus('connected');
    stopWatchdog();
    vi.advanceTimersByTime(WATCHDOG_INTERVAL_MS * 3);
    expect(onStale).not.toHaveBeenCalled();
  });
});
