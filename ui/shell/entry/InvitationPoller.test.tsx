import { QueryClient } from '@tanstack/react-query';
import { act } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MEMBER_SESSION_KEY } from '../../workspaces';
import { INVITATION_POLL_MS, InvitationPoller } from './InvitationPoller';
import { renderAtRoute } from '../../kit/testing/renderAtRoute';

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('InvitationPoller', () => {
  it('refetches the invitations at once and every five minutes for a member signed in at start', () => {
    localStorage.setItem(MEMBER_SESSION_KEY, '{"member_token":"t"}');
    const refetch = vi.spyOn(QueryClient.prototype, 'refetchQueries');
    const { unmount } = renderAtRoute(<InvitationPoller />);
    expect(refetch).toHaveBeenCalledTimes(1);
    expect(refetch).toHaveBeenCalledWith({ queryKey: ['my-invitations'] });
    act(() => vi.advanceTimersByTime(2 * INVITATION_POLL_MS));
    expect(refetch).toHaveBeenCalledTimes(3);
    unmount();
    act(() => vi.advanceTimersByTime(INVITATION_POLL_MS));
    expect(refetch).toHaveBeenCalledTimes(3);
  });

  it('does nothing when nobody was signed in at start, even after a later sign-in', () => {
    const refetch = vi.spyOn(QueryClient.prototype, 'refetchQueries');
    renderAtRoute(<InvitationPoller />);
    localStorage.setItem(MEMBER_SESSION_KEY, '{"member_token":"t"}');
    act(() => vi.advanceTimersByTime(2 * INVITATION_POLL_MS));
    expect(refetch).not.toHaveBeenCalled();
  });
});
