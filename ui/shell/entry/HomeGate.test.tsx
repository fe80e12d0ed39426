import { act, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../workspaces';
import { MEMBER_SESSION_KEY } from '../../workspaces';
import { useSessionExpiredStore } from '../../workspaces';
import { HomeGate } from './HomeGate';
import type { ListState } from './homeGateState';
import { renderAtRoute } from '../../kit/testing/renderAtRoute';

const list = vi.hoisted(() => ({ state: {} as Record<string, unknown>, refetch: vi.fn() }));
vi.mock('../../workspaces/service/queries', () => ({
  useWorkspaces: () => ({ ...list.state, refetch: list.refetch }),
  useMemberInfo: () => ({ data: undefined, isError: false }),
}));
// The page itself has its own tests; here it only shows that the gate chose it.
vi.mock('../workspacePage/WorkspacePage', () => ({
  WorkspacePage: ({ isBootstrapping }: { isBootstrapping?: boolean }) => (
    <div data-testid="workspace-page" data-bootstrapping={String(isBootstrapping)} />
  ),
}));

function setList(state: ListState) {
  list.state = { ...state };
}

const empty = { workspaces: [], invited_workspaces: [] };

beforeEach(() => {
  list.refetch.mockReset();
  localStorage.clear();
  useSessionExpiredStore.getState().close();
});
afterEach(() => vi.useRealTimers());

function signIn() {
  localStorage.setItem(MEMBER_SESSION_KEY, JSON.stringify({ member_token: 't' }));
}

describe('HomeGate', () => {
  it('sends a signed-out visitor to the sign-in page', () => {
    setList({ data: undefined, error: null, isPending: true, isFetched: false, isError: false });
    renderAtRoute(<HomeGate />);
    expect(screen.getByTestId('path')).toHaveTextContent('/login');
  });

  it('stays put while the session-expired notice is open', () => {
    useSessionExpiredStore.getState().open();
    setList({ data: undefined, error: null, isPending: true, isFetched: false, isError: false });
    renderAtRoute(<HomeGate />);
    expect(screen.getByTestId('path')).toHaveTextContent(/^\/$/);
  });

  it('fetches an empty list again every 5 seconds, but not a list of invited workspaces', () => {
    vi.useFakeTimers();
    signIn();
    setList({ data: empty, error: null, isPending: false, isFetched: true, isError: false });
    const { unmount } = renderAtRoute(<HomeGate />);
    act(() => vi.advanceTimersByTime(15_000));
    expect(list.refetch).toHaveBeenCalledTimes(3);
    unmount();

    list.refetch.mockReset();
    setList({ data: { invited_workspaces: [{ id: 2, name: 'Shared' }] }, error: null, isPending: false, isFetched: true, isError: false });
    renderAtRoute(<HomeGate />);
    act(() => vi.advanceTimersByTime(15_000));
    expect(list.refetch).not.toHaveBeenCalled();
    expect(screen.getByTestId('workspace-page')).toHaveAttribute('data-bootstrapping', 'false');
  });

  it('covers the page with its loading state until the list has been fetched', () => {
    signIn();
    setList({ data: undefined, error: null, isPending: true, isFetched: false, isError: false });
    renderAtRoute(<HomeGate />);
    expect(screen.getByTestId('workspace-page')).toHaveAttribute('data-bootstrapping', 'true');
  });

  it('shows the load-error page with the error text, and Try again refetches', async () => {
    signIn();
    const error = new ApiError({ status: false, message: 'Boom', errors: { list: ['Database down'] } }, 500);
    setList({ data: undefined, error, isPending: false, isFetched: true, isError: true });
    renderAtRoute(<HomeGate />);
    expect(screen.getByRole('heading', { name: 'Something went wrong' })).toBeInTheDocument();
    expect(screen.getByText('Database down')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Try again' }));
    expect(list.refetch).toHaveBeenCalledTimes(1);
  });
});
