import { describe, expect, it } from 'vitest';
import { HttpClientError } from '../../platform';
import { ApiError, normalizeWorkspace, type Workspace } from '../../workspaces';
import { showAccessEnded } from './accessEnded';
import { choosePageBody, type PageBodyInputs } from './pageBody';

describe('showAccessEnded', () => {
  const refused = (status: number) => new ApiError({ status: false, message: 'No' }, status);
  const base = { activeId: 7, isError: true, isTreeLoading: false, hasCachedTree: true };

  it.each([
    ['a failed background refetch keeps the cached tree', { error: new Error('NetworkError: refused') }, false],
    ['a 500 on a refetch keeps the cached tree', { error: refused(500) }, false],
    ['a 403 ends access even with a cached tree', { error: refused(403) }, true],
    ['a 404 ends access even with a cached tree', { error: refused(404) }, true],
    ['a 404 from the browser client ends access', { error: new HttpClientError('Not found', { response: { status: 404, statusText: 'Not Found', data: null, headers: {} } }) }, true],
    ['a failure with nothing cached ends access', { error: new Error('offline'), hasCachedTree: false }, true],
    ['no active workspace: never', { activeId: null, error: refused(404) }, false],
    ['not in error: never', { isError: false, error: null, hasCachedTree: false }, false],
    ['while loading: never', { isTreeLoading: true, error: refused(404), hasCachedTree: false }, false],
  ] as const)('%s', (_case, overrides, expected) => {
    expect(showAccessEnded({ ...base, ...overrides })).toBe(expected);
  });
});

describe('choosePageBody', () => {
  const tree = normalizeWorkspace({
    id: 1,
    name: 'W',
    projects: [{ id: 2, name: 'P', folders: [{ id: 3, name: 'F', children: [], requests: [] }] }],
  }) as Workspace;
  const base: PageBodyInputs = {
    environmentsOpen: false,
    environmentsTabActive: false,
    activeId: 1,
    isTreeLoading: false,
    hasEditorRequest: false,
    selection: null,
    workspace: tree,
  };

  it.each([
    ['the environment manager with its tab active wins', { environmentsOpen: true, environmentsTabActive: true, activeId: null }, 'environments'],
    ['an open manager whose tab is not active leaves the request', { environmentsOpen: true, hasEditorRequest: true }, 'request'],
    ['no workspace: the empty state', { activeId: null, hasEditorRequest: true }, 'no-workspace'],
    ['a loading tree: the skeleton', { isTreeLoading: true, hasEditorRequest: true }, 'loading'],
    ['an active request tab', { hasEditorRequest: true, selection: { kind: 'folder', folderId: 3 } }, 'request'],
    ['a selected project', { selection: { kind: 'project', projectId: 2 } }, 'project'],
    ['a selected folder', { selection: { kind: 'folder', folderId: '3' } }, 'folder'],
    ['a folder the tree no longer holds', { selection: { kind: 'folder', folderId: 99 } }, 'workspace'],
    ['nothing selected', {}, 'workspace'],
  ] as const)('%s', (_case, overrides, kind) => {
    expect(choosePageBody({ ...base, ...overrides }).kind).toBe(kind);
  });
});
