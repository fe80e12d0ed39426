import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { MemoryRouter, useLocation } from 'react-router';
import { beforeEach, describe, expect, it } from 'vitest';
import { MEMBER_SESSION_KEY } from '../../service/memberSession';
import { serviceQueries } from '../../service/queries';
import type { WorkspaceList } from '../../service/records';
import { mergeWorkspaceLists, readWorkspaceParam, useActiveWorkspace } from '../useActiveWorkspace';

const list: WorkspaceList = {
  workspaces: [
    { id: 3, name: 'Mine' },
    { id: 5, name: 'Also mine' },
  ],
  invited_workspaces: [
    { id: 5, name: 'Also mine' },
    { id: 8, name: 'Theirs' },
  ],
};

function renderActive(url: string, data: WorkspaceList | null = list) {
  const cache = new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: Infinity } } });
  if (data) cache.setQueryData(serviceQueries.workspaces().queryKey, data);
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={cache}>
      <MemoryRouter initialEntries={[url]}>{children}</MemoryRouter>
    </QueryClientProvider>
  );
  return renderHook(() => ({ active: useActiveWorkspace(), location: useLocation() }), { wrapper });
}

beforeEach(() => localStorage.setItem(MEMBER_SESSION_KEY, JSON.stringify({ member_token: 't' })));

it('lists own workspaces first and an invited one that is also own only once', () => {
  expect(mergeWorkspaceLists(list).map((entry) => [entry.id, entry.isInvited])).toEqual([
    [3, false],
    [5, false],
    [8, true],
  ]);
});

it.each([
  ['0', null],
  ['-2', null],
  ['abc', null],
  ['', null],
  ['8', 8],
])('reads the URL id %o as %o', (text, id) => {
  expect(readWorkspaceParam(text)).toBe(id);
});

describe('useActiveWorkspace', () => {
  it.each([
    ['an invalid id', '/?workspace=-2&tab=x'],
    ['a workspace the member no longer has', '/?workspace=99&tab=x'],
  ])('falls back to the first workspace for %s and rewrites the URL', async (_name, url) => {
    const { result } = renderActive(url);
    expect(result.current.active.activeId).toBe(3);
    await waitFor(() => expect(result.current.location.search).toBe('?workspace=3&tab=x'));
  });

  it('keeps an invited workspace the URL names', () => {
    const { result } = renderActive('/?workspace=8');
    expect(result.current.active.active).toMatchObject({ id: 8, isInvited: true });
  });

  it('uses the URL id while the list is still loading', () => {
    localStorage.removeItem(MEMBER_SESSION_KEY);
    const { result } = renderActive('/?workspace=42', null);
    expect(result.current.active.activeId).toBe(42);
    expect(result.current.active.isPending).toBe(true);
  });

  it('removes the parameter when the member has no workspace', async () => {
    const { result } = renderActive('/?workspace=3', { workspaces: [], invited_workspaces: [] });
    expect(result.current.active.activeId).toBeNull();
    await waitFor(() => expect(result.current.location.search).toBe(''));
  });

  it('switches workspace by replacing the history entry', async () => {
    const { result } = renderActive('/?workspace=3');
    act(() => result.current.active.setActiveId(5));
    await waitFor(() => expect(result.current.active.activeId).toBe(5));
    expect(result.current.location.search).toBe('?workspace=5');
  });
});
