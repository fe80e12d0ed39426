import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MEMBER_SESSION_KEY } from '../service/memberSession';
import { serviceQueries } from '../service/queries';
import { useSessionExpiredStore } from '../service/sessionExpiredStore';
import { connectRealtime, reconnectRealtime } from './realtimeConnection';
import { realtimeStatus, type RealtimeStatus } from './realtimeStatusStore';
import { useRealtimeConnectionKeeper } from './useRealtimeConnectionKeeper';

vi.mock('./realtimeConnection', () => ({
  connectRealtime: vi.fn(() => null),
  // A reconnect starts a new attempt, as the real one does.
  reconnectRealtime: vi.fn(() => {
    realtimeStatus().setStatus('connecting');
    return null;
  }),
}));

const reconnect = vi.mocked(reconnectRealtime);

function renderKeeper(activeId: number | null = 7) {
  const cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  cache.setQueryData(serviceQueries.workspace(7).queryKey, null);
  const wrapper = ({ children }: { children: ReactNode }) => (
    <MemoryRouter>
      <QueryClientProvider client={cache}>{children}</QueryClientProvider>
    </MemoryRouter>
  );
  const view = renderHook(() => useRealtimeConnectionKeeper(activeId), { wrapper });
  const refetches = () => (cache.getQueryState(serviceQueries.workspace(7).queryKey)?.isInvalidated ? 1 : 0);
  return { ...view, cache, refetches };
}

function setStatus(status: RealtimeStatus) {
  act(() => realtimeStatus().setStatus(status));
}

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.setItem(MEMBER_SESSION_KEY, JSON.stringify({ member_token: 'member-token' }));
  act(() => realtimeStatus().setStatus('idle'));
});
afterEach(() => {
  vi.useRealTimers();
  vi.clearAllMocks();
  localStorage.clear();
  useSessionExpiredStore.getState().close();
});

describe('start and stop', () => {
  it('connects while signed in with the notice closed', () => {
    renderKeeper();
    expect(connectRealtime).toHaveBeenCalled();
  });

  it('stays "unconfigured" without a client while the notice is open or nobody is signed in', () => {
    useSessionExpiredStore.getState().open();
    renderKeeper();
    expect(connectRealtime).not.toHaveBeenCalled();
    expect(realtimeStatus().status).toBe('unconfigured');

    useSessionExpiredStore.getState().close();
    localStorage.clear();
    renderKeeper();
    expect(connectRealtime).not.toHaveBeenCalled();
  });
});

describe('back-off', () => {
  /** Lets the connection fail again and returns how long the keeper waited before its next reconnect. */
  function waitBeforeRetry(): number {
    const calls = reconnect.mock.calls.length;
    setStatus('failed');
    for (let waited = 1_000; waited <= 60_000; waited += 1_000) {
      act(() => vi.advanceTimersByTime(1_000));
      if (reconnect.mock.calls.length > calls) return waited;
    }
    return Infinity;
  }

  it('retries after 2, 5, 10 and then every 30 s, and starts over after a success', () => {
    renderKeeper();
    setStatus('connecting');
    expect([waitBeforeRetry(), waitBeforeRetry(), waitBeforeRetry(), waitBeforeRetry(), waitBeforeRetry()]).toEqual([
      2_000, 5_000, 10_000, 30_000, 30_000,
    ]);
    setStatus('connected');
    expect(waitBeforeRetry()).toBe(2_000);
  });

  it('schedules nothing while connecting, and cancels a pending retry when the status changes', () => {
    renderKeeper();
    setStatus('disconnected');
    act(() => vi.advanceTimersByTime(1_500));
    setStatus('connecting');
    act(() => vi.advanceTimersByTime(60_000));
    expect(reconnect).not.toHaveBeenCalled();
  });
});

describe('recovery', () => {
  it('refetches the active tree on every connection after the first, whether or not it passed through "connecting"', () => {
    const { refetches, cache } = renderKeeper();
    setStatus('connecting');
    setStatus('connected');
    expect(refetches()).toBe(0);

    const session = realtimeStatus().reconnectSession;
    setStatus('disconnected');
    setStatus('connected');
    expect(refetches()).toBe(1);
    expect(realtimeStatus().reconnectSession).toBe(session + 1);

    act(() => cache.setQueryData(serviceQueries.workspace(7).queryKey, null));
    setStatus('connecting');
    setStatus('connected');
    expect(refetches()).toBe(1);
    expect(realtimeStatus().reconnectSession).toBe(session + 1);
  });
});

describe('wake-up checks', () => {
  function hideFor(ms: number) {
    const visibility = vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden');
    act(() => void document.dispatchEvent(new Event('visibilitychange')));
    act(() => vi.advanceTimersByTime(ms));
    visibility.mockReturnValue('visible');
    act(() => void document.dispatchEvent(new Event('visibilitychange')));
    visibility.mockRestore();
  }

  it('forces a reconnect after the page was hidden for 3 s, only checks after 2.9 s', () => {
    renderKeeper();
    setStatus('connected');
    hideFor(2_900);
    expect(reconnect).not.toHaveBeenCalled();
    hideFor(3_000);
    expect(reconnect).toHaveBeenCalledTimes(1);
  });

  it('reconnects at once on focus or going online while down', () => {
    renderKeeper();
    setStatus('unavailable');
    act(() => void window.dispatchEvent(new Event('online')));
    expect(reconnect).toHaveBeenCalledTimes(1);
    setStatus('connected');
    act(() => void window.dispatchEvent(new Event('focus')));
    expect(reconnect).toHaveBeenCalledTimes(1);
  });
});
