import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { MergedWorkspace } from '../page/useActiveWorkspace';
import { pendingCount } from './InvitationsInbox';
import { useRefreshCooldown } from './refreshCooldown';
import { deleteFallback } from './WorkspaceSwitcher';
import { workspaceInitials } from './workspaceInitials';

afterEach(() => {
  vi.useRealTimers();
});

describe('workspaceInitials', () => {
  it.each([
    ['Foo Bar', 'FB'],
    [' Foo Bar', 'F'],
    ['alpha beta gamma', 'AB'],
    ['solo', 'S'],
    ['tab\tseparated  words', 'TS'],
    ['', ''],
  ])('%j → %j', (name, initials) => {
    expect(workspaceInitials(name)).toBe(initials);
  });
});

describe('deleteFallback', () => {
  const ws = (id: number, isInvited: boolean) => ({ id, name: `W${id}`, slug: '', isInvited }) as MergedWorkspace;
  it.each([
    ['the first other own workspace', [ws(1, false), ws(2, false), ws(3, true)], 1, 2],
    ['never an invited one', [ws(1, false), ws(3, true)], 1, undefined],
    ['the first own even when it is listed before the deleted one', [ws(1, false), ws(2, false)], 2, 1],
  ])('%s', (_case, list, deleted, expected) => {
    expect(deleteFallback(list, deleted)?.id).toBe(expected);
  });
});

describe('inbox', () => {
  it('counts only pending invitations', () => {
    const of = (status: string) => ({ id: 1, status, workspace: 'W' });
    expect(pendingCount([of('pending'), of('pending'), of('accepted'), of('pending'), of('rejected')])).toBe(3);
    expect(pendingCount(undefined)).toBe(0);
  });

  it('refreshes once per five-second cool-down, however often it is pressed', () => {
    vi.useFakeTimers();
    const refresh = vi.fn();
    const { result } = renderHook(() => useRefreshCooldown(refresh));
    act(() => result.current.press());
    act(() => result.current.press());
    expect(refresh).toHaveBeenCalledTimes(1);
    expect(result.current.coolingDown).toBe(true);
    act(() => vi.advanceTimersByTime(4999));
    act(() => result.current.press());
    expect(refresh).toHaveBeenCalledTimes(1);
    act(() => vi.advanceTimersByTime(1));
    expect(result.current.coolingDown).toBe(false);
    act(() => result.current.press());
    expect(refresh).toHaveBeenCalledTimes(2);
  });
});
