import { QueryClient } from '@tanstack/react-query';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  MEMBER_SESSION_KEY,
  expireSession,
  hasMemberSession,
  isSignedIn,
  readMemberToken,
  resetSessionExpiry,
  saveMemberToken,
  setRealtimeTeardown,
  signOut,
} from '../memberSession';
import { queryClient } from '../queryClient';
import { useSessionExpiredStore } from '../sessionExpiredStore';

describe('reading the stored token', () => {
  beforeEach(() => localStorage.clear());

  it.each([
    ['a token, trimmed', JSON.stringify({ member_token: ' abc ' }), 'abc'],
    ['blanks', JSON.stringify({ member_token: '   ' }), null],
    ['not JSON', 'abc', null],
    ['another shape', JSON.stringify(['abc']), null],
    ['a number', JSON.stringify({ member_token: 5 }), null],
  ])('%s', (_name, stored, token) => {
    localStorage.setItem(MEMBER_SESSION_KEY, stored);
    expect(readMemberToken()).toBe(token);
  });

  it('counts a blank token as signed out while routing still sees a session', () => {
    localStorage.setItem(MEMBER_SESSION_KEY, JSON.stringify({ member_token: '  ' }));
    expect(isSignedIn()).toBe(false);
    expect(hasMemberSession()).toBe(true);
  });

  it('saves a trimmed token and refuses an empty one', () => {
    expect(saveMemberToken('  t  ')).toBe(true);
    expect(localStorage.getItem(MEMBER_SESSION_KEY)).toBe('{"member_token":"t"}');
    expect(saveMemberToken('   ')).toBe(false);
  });

  it('reports a storage that refuses the write', () => {
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(saveMemberToken('t')).toBe(false);
    setItem.mockRestore();
  });
});

describe('expireSession', () => {
  const teardown = vi.fn();
  const replace = vi.fn();

  beforeEach(() => {
    resetSessionExpiry();
    teardown.mockReset();
    replace.mockReset();
    setRealtimeTeardown(teardown);
    saveMemberToken('t');
    queryClient.setQueryData(['workspaces'], { workspaces: [] });
    vi.stubGlobal('location', { ...window.location, pathname: '/', hostname: 'localhost', replace });
  });
  afterEach(() => vi.unstubAllGlobals());

  it('ends a session once per burst of 401 answers and opens the notice', () => {
    expireSession();
    expireSession();
    expect(useSessionExpiredStore.getState().isOpen).toBe(true);
    expect(hasMemberSession()).toBe(false);
    expect(teardown).toHaveBeenCalledTimes(1);
    expect(queryClient.getQueryData(['workspaces'])).toBeUndefined();

    // After "Sign in again" the next 401 ends the next session.
    resetSessionExpiry();
    expect(useSessionExpiredStore.getState().isOpen).toBe(false);
    saveMemberToken('t2');
    expireSession();
    expect(useSessionExpiredStore.getState().isOpen).toBe(true);
    expect(teardown).toHaveBeenCalledTimes(2);
  });

  it('clears without the notice and re-arms when told to skip the redirect', () => {
    expireSession({ skipRedirect: true });
    expect(useSessionExpiredStore.getState().isOpen).toBe(false);
    saveMemberToken('t2');
    expireSession({ skipRedirect: true });
    expect(hasMemberSession()).toBe(false);
  });

  it('loads the sign-in page afresh on sign-out', () => {
    expect(signOut()).toEqual({ status: true });
    expect(replace).toHaveBeenCalledWith('/login');
    expect(useSessionExpiredStore.getState().isOpen).toBe(false);
  });

  it('clears without a page load on the sign-in page', () => {
    vi.stubGlobal('location', { ...window.location, pathname: '/login', hostname: 'localhost', replace });
    expireSession({ reason: 'manual' });
    expect(replace).not.toHaveBeenCalled();
    expect(hasMemberSession()).toBe(false);
  });

  it('expires the page cookies', () => {
    document.cookie = 'laravel_session=abc; path=/';
    expireSession({ skipRedirect: true });
    expect(document.cookie).not.toContain('laravel_session=abc');
  });
});

it('uses a cache that retries once and does not refetch on focus', () => {
  const defaults = queryClient.getDefaultOptions().queries;
  expect(defaults).toMatchObject({ retry: 1, refetchOnWindowFocus: false });
  expect(queryClient).toBeInstanceOf(QueryClient);
});
