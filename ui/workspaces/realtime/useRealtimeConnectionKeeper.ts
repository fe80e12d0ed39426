/**
 * Keeps the realtime client alive for the whole app while a member is
 * signed in: starts it with its watchdog, retries a down connection with
 * back-off (2, 5, 10, then every 30 s, never giving up), refetches the
 * active workspace's tree after every reconnect so missed events are
 * recovered, and checks the connection when the page wakes up.
 */
import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef } from 'react';
import { useLocation } from 'react-router';
import { readMemberToken } from '../service/memberSession';
import { serviceQueries } from '../service/queries';
import { useSessionExpiredStore } from '../service/sessionExpiredStore';
import { currentSocket } from './currentClient';
import { connectRealtime, reconnectRealtime } from './realtimeConnection';
import { isRealtimeDown, realtimeStatus, useRealtimeStatusStore, type RealtimeStatus } from './realtimeStatusStore';
import { startWatchdog, stopWatchdog } from './watchdog';

/** Delay before retry number 1, 2, 3 and every later one. */
export const RECONNECT_DELAYS_MS = [2_000, 5_000, 10_000, 30_000] as const;

/** A page hidden this long has likely lost its socket: showing it again forces a reconnect. */
export const HIDDEN_RECONNECT_MS = 3_000;

export function reconnectDelay(attempt: number): number {
  return RECONNECT_DELAYS_MS[Math.min(attempt, RECONNECT_DELAYS_MS.length - 1)]!;
}

const QUIET_STATUSES: ReadonlySet<RealtimeStatus> = new Set(['unconfigured', 'connecting', 'connected', 'idle']);

export function useRealtimeConnectionKeeper(activeWorkspaceId: number | null): void {
  const queryClient = useQueryClient();
  // Sign-in and sign-out both change the route, so the token is read afresh then.
  useLocation();
  const modalOpen = useSessionExpiredStore((state) => state.isOpen);
  const status = useRealtimeStatusStore((state) => state.status);
  const token = readMemberToken();
  const running = token !== null && !modalOpen;

  const attempts = useRef(0);
  const connectedBefore = useRef(false);
  const activeId = useRef(activeWorkspaceId);
  activeId.current = activeWorkspaceId;

  // Start and stop.
  useEffect(() => {
    if (!running) {
      stopWatchdog();
      realtimeStatus().setStatus('unconfigured');
      return;
    }
    connectRealtime();
    startWatchdog({
      onStale: () => {
        attempts.current = 0;
        reconnectRealtime();
      },
    });
    return () => stopWatchdog();
  }, [running, token]);

  // Back-off while down.
  useEffect(() => {
    if (status === 'connected') attempts.current = 0;
    if (!running || QUIET_STATUSES.has(status)) return;
    const timer = setTimeout(() => {
      attempts.current += 1;
      reconnectRealtime();
    }, reconnectDelay(attempts.current));
    return () => clearTimeout(timer);
  }, [status, running]);

  // Recovery: a connection after the first may have missed events, so the
  // active tree is fetched again; a direct return from down also re-runs
  // the channel subscriptions. Watched on the store itself so that no
  // status in between is missed.
  useEffect(
    () =>
      useRealtimeStatusStore.subscribe((state, previous) => {
        if (state.status === previous.status) return;
        if (state.status === 'unconfigured') connectedBefore.current = false;
        if (state.status !== 'connected') return;
        const recovering = connectedBefore.current;
        connectedBefore.current = true;
        if (!recovering || activeId.current === null) return;
        if (isRealtimeDown(previous.status)) state.bumpReconnectSession();
        void queryClient.invalidateQueries({ queryKey: serviceQueries.workspace(activeId.current).queryKey, exact: true });
      }),
    [queryClient],
  );

  // Wake-up checks.
  useEffect(() => {
    if (!running) return;
    let hiddenSince: number | null = null;
    const check = (forced: boolean) => {
      const current = realtimeStatus().status;
      if (current === 'connected') {
        const socket = currentSocket();
        if (!forced && !(socket && socket.readyState !== WebSocket.OPEN)) return;
      } else if (!isRealtimeDown(current)) {
        return;
      }
      attempts.current = 0;
      reconnectRealtime();
    };
    const onWake = () => check(false);
    const onVisibility = () => {
      if (document.visibilityState === 'hidden') {
        hiddenSince = Date.now();
        return;
      }
      const forced = hiddenSince !== null && Date.now() - hiddenSince >= HIDDEN_RECONNECT_MS;
      hiddenSince = null;
      check(forced);
    };
    window.addEventListener('online', onWake);
    window.addEventListener('focus', onWake);
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      window.removeEventListener('online', onWake);
      window.removeEventListener('focus', onWake);
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [running]);
}
