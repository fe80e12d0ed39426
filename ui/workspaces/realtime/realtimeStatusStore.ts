/**
 * The realtime connection's status, in memory. Only `status` and
 * `reconnectSession` drive behaviour (the keeper's back-off, the channel
 * subscriptions); the other fields are diagnostics of the connection.
 */
import { create } from 'zustand';

export type RealtimeStatus =
  | 'idle'
  | 'unconfigured'
  | 'connecting'
  | 'connected'
  | 'disconnected'
  | 'failed'
  | 'unavailable';

const DOWN_STATUSES: ReadonlySet<RealtimeStatus> = new Set(['disconnected', 'failed', 'unavailable']);

/** "disconnected", "failed" and "unavailable" count as down. */
export function isRealtimeDown(status: RealtimeStatus): boolean {
  return DOWN_STATUSES.has(status);
}

export interface RealtimeStatusState {
  status: RealtimeStatus;
  /** Raised at every reconnect; channel subscriptions start again when it changes. */
  reconnectSession: number;
  connectedSince: number | null;
  lastDisconnectedAt: number | null;
  lastDisconnectReason: string | null;
  /** The last protocol error on an open connection (a refused subscription, say). */
  lastError: string | null;
  lastPingAt: number | null;
  lastPongAt: number | null;
  heartbeatHealthy: boolean;
  setStatus(status: RealtimeStatus): void;
  markConnected(): void;
  markDisconnected(reason?: string | null): void;
  recordError(message: string): void;
  recordPing(at?: number): void;
  recordPong(at?: number): void;
  setHeartbeatHealthy(healthy: boolean): void;
  resetHeartbeat(): void;
  bumpReconnectSession(): void;
}

export const useRealtimeStatusStore = create<RealtimeStatusState>()((set) => ({
  status: 'idle',
  reconnectSession: 0,
  connectedSince: null,
  lastDisconnectedAt: null,
  lastDisconnectReason: null,
  lastError: null,
  lastPingAt: null,
  lastPongAt: null,
  heartbeatHealthy: true,
  setStatus: (status) =>
    set((state) => {
      if (state.status === status) return state;
      if (status === 'connected') {
        return { status, connectedSince: Date.now(), lastDisconnectedAt: null, lastDisconnectReason: null, heartbeatHealthy: true };
      }
      if (isRealtimeDown(status)) {
        return { status, heartbeatHealthy: false, lastDisconnectedAt: state.lastDisconnectedAt ?? Date.now() };
      }
      return { status };
    }),
  markConnected: () => set({ connectedSince: Date.now(), heartbeatHealthy: true }),
  markDisconnected: (reason) =>
    set({ lastDisconnectedAt: Date.now(), lastDisconnectReason: reason?.trim() || null, heartbeatHealthy: false }),
  recordError: (message) => set({ lastError: message }),
  recordPing: (at = Date.now()) => set({ lastPingAt: at }),
  recordPong: (at = Date.now()) => set({ lastPongAt: at, heartbeatHealthy: true }),
  setHeartbeatHealthy: (healthy) => set((state) => (state.heartbeatHealthy === healthy ? state : { heartbeatHealthy: healthy })),
  resetHeartbeat: () => set({ lastPingAt: null, lastPongAt: null, connectedSince: null, heartbeatHealthy: true }),
  bumpReconnectSession: () => set((state) => ({ reconnectSession: state.reconnectSession + 1 })),
}));

/** The store's actions and state outside React. */
export const realtimeStatus = () => useRealtimeStatusStore.getState();
