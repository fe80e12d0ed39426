import { afterEach, describe, expect, it, vi } from 'vitest';
import { subscribeExampleChanges, subscribeRequestChanges, type ExampleChangeNotice, type RequestChangeNotice } from '../../requests';
import { cachedTree, cacheWithTree, sampleTree } from '../testing/fixtures';
import { serviceQueries } from '../service/queries';
import type { WorkspaceList } from '../service/records';
import { registerReorderControl } from '../tree/reorderRegistry';
import { findFolder, findFolderParent, findRequestWithFolder } from '../tree/model/treeLookups';
import { dispatchRealtimeEvent } from './realtimeEventDispatcher';

function setup() {
  const cache = cacheWithTree();
  const requestNotices: RequestChangeNotice[] = [];
  const exampleNotices: ExampleChangeNotice[] = [];
  const stops = [
    subscribeRequestChanges((notice) => requestNotices.push(notice)),
    subscribeExampleChanges((notice) => exampleNotices.push(notice)),
  ];
  cleanups.push(...stops);
  const dispatch = (event: string, payload: unknown) => dispatchRealtimeEvent(cache, 1, event, payload);
  return { cache, dispatch, requestNotices, exampleNotices, tree: () => cachedTree(cache) };
}

const cleanups: Array<() => void> = [];
afterEach(() => {
  cleanups.splice(0).forEach((stop) => stop());
  registerReorderControl(null);
});

const requestNames = (tree: ReturnType<typeof sampleTree>, folderId: number) =>
  findFolder(tree, folderId)!.requests.map((request) => request.name);

/** The same record in every wrapping a payload may come in. */
const wrappings: Array<[string, (kind: string, record: object) => unknown]> = [
  ['under its kind', (kind, record) => ({ [kind]: record })],
  ['as JSON text', (kind, record) => JSON.stringify({ [kind]: record })],
  ['under data', (_kind, record) => ({ data: record })],
  ['under data as text', (kind, record) => ({ data: JSON.stringify({ [kind]: record }) })],
  ['under original.data', (kind, record) => ({ [kind]: { original: { data: record } } })],
  ['as the payload itself', (_kind, record) => record],
];

describe('request events', () => {
  it.each(wrappings)('"request.created" %s adds the request, cancels a pending reorder and tells the tabs', (_name, wrap) => {
    const cancelPending = vi.fn();
    registerReorderControl({ cancelPending, shouldSkipBroadcast: () => false });
    const { dispatch, tree, requestNotices } = setup();
    dispatch('request.created', wrap('request', { id: 150, folder_id: 20, name: 'Live', order: 5 }));
    expect(requestNames(tree(), 20)).toEqual(['Create', 'Live']);
    expect(cancelPending).toHaveBeenCalledWith(20);
    expect(requestNotices).toEqual([{ workspaceId: 1, requestId: 150, event: 'request.created' }]);
  });

  it('takes the folder from a wrapper when the record has none, and ignores a request without one', () => {
    const { dispatch, tree } = setup();
    dispatch('request.created', { folderId: '20', request: { id: 151, name: 'Wrapped' } });
    expect(requestNames(tree(), 20)).toContain('Wrapped');
    dispatch('request.created', { request: { id: 152, name: 'Nowhere' } });
    expect(findRequestWithFolder(tree(), 152)).toBeNull();
  });

  it('"request.updated" merges, moves to the named folder, and keeps fields the wrapper still carries', () => {
    const { dispatch, tree, requestNotices } = setup();
    dispatch('request.updated', { request: { id: 101, folder_id: 20, name: 'Get one' } });
    expect(findRequestWithFolder(tree(), 101)).toMatchObject({ folderId: 20, request: { name: 'Get one' } });
    // The record under original.data lost its url; the wrapper keeps it.
    dispatch('request.updated', { request: { url: 'http://x/{id}', original: { data: { id: 101, name: 'Again' } } } });
    expect(findRequestWithFolder(tree(), 101)!.request).toMatchObject({ name: 'Again', url: 'http://x/{id}' });
    expect(requestNotices.map((notice) => notice.requestId)).toEqual([101, 101]);
  });

  it('"request.deleted" removes by the record, by the payload ids, or from whichever folder holds it', () => {
    const { dispatch, tree } = setup();
    dispatch('request.deleted', { request: { id: 100, folder_id: 10 } });
    dispatch('request.deleted', { request_id: 200, folder_id: 20 });
    dispatch('request.deleted', { request: { id: 120 } });
    for (const id of [100, 200, 120]) expect(findRequestWithFolder(tree(), id)).toBeNull();
    expect(findRequestWithFolder(tree(), 101)).not.toBeNull();
  });

  it('"requests.reordered" reads the order leniently and leaves a folder with a pending local reorder alone', () => {
    const tree = sampleTree();
    tree.projects[0]!.folders[1]!.requests = [3, 4, 5, 9].map((id, order) => ({ id, order, name: `r${id}`, examples: [] }));
    const cache = cacheWithTree(tree);
    const pending = new Set<unknown>();
    registerReorderControl({ cancelPending: () => {}, shouldSkipBroadcast: (folderId) => pending.has(folderId) });
    const dispatch = (payload: unknown) => dispatchRealtimeEvent(cache, 1, 'requests.reordered', payload);
    const order = () => findFolder(cachedTree(cache), 20)!.requests.map((request) => request.id);

    pending.add(20);
    dispatch({ reorder: { folderId: '20', order: ['9', 'x', 4] } });
    expect(order()).toEqual([3, 4, 5, 9]);
    pending.clear();
    dispatch({ reorder: { folderId: '20', order: ['9', 'x', 4] } });
    expect(order()).toEqual([9, 4, 3, 5]);
    // Top-level ids with nothing around them and no id are not a reorder record.
    dispatch({ folder_id: 20, order: [5] });
    expect(order()).toEqual([9, 4, 3, 5]);
    dispatch({ reorder: { data: { folder_id: 20, order: [5] } } });
    expect(order()).toEqual([5, 9, 4, 3]);
  });
});

describe('folder events', () => {
  it.each([
    ['a child of its parent', { id: 40, name: 'New', parent_id: 20, project_id: 1 }, { kind: 'folder', folderId: 20 }],
    ['a root folder when the parent is null', { id: 41, name: 'Root', parent_id: null, project_id: 2 }, { kind: 'project', projectId: 2 }],
  ])('"folder.created" adds %s', (_name, record, parent) => {
    const { dispatch, tree } = setup();
    dispatch('folder.created', { folder: record });
    expect(findFolderParent(tree(), record.id)).toEqual(parent);
  });

  it('"folder.updated" renames in place, or moves with nested children', () => {
    const { dispatch, tree } = setup();
    dispatch('folder.updated', { folder: { id: 20, name: 'Orders 2', parent_id: null, project_id: 1 } });
    expect(findFolder(tree(), 20)!.name).toBe('Orders 2');
    dispatch('folder.updated', {
      folder: { id: 11, name: 'Moved', parent_id: null, project_id: 2, children: [{ id: 12, name: 'Deep' }] },
    });
    expect(findFolderParent(tree(), 11)).toEqual({ kind: 'project', projectId: 2 });
    expect(findFolder(tree(), 11)!.name).toBe('Moved');
    expect(findFolderParent(tree(), 12)).toEqual({ kind: 'folder', folderId: 11 });
  });

  it('"folder.deleted" removes the folder wherever it sits, by the record or the payload id', () => {
    const { dispatch, tree } = setup();
    dispatch('folder.deleted', { folder: { id: 12 } });
    dispatch('folder.deleted', { id: 30 });
    expect(findFolder(tree(), 12)).toBeNull();
    expect(findFolder(tree(), 30)).toBeNull();
  });
});

describe('example events', () => {
  const examplesOf = (tree: ReturnType<typeof sampleTree>, requestId: number) =>
    findRequestWithFolder(tree, requestId)!.request.examples.map((example) => example.id);

  it('"example.created" adds under the request and tells the tabs', () => {
    const { dispatch, tree, exampleNotices } = setup();
    dispatch('example.created', { example: { id: 600, request_id: 101, name: 'Created' } });
    expect(examplesOf(tree(), 101)).toEqual([600]);
    expect(exampleNotices).toEqual([{ workspaceId: 1, requestId: 101, exampleId: 600, event: 'example.created' }]);
  });

  it('"example.updated" of the request that holds it updates the tree and the cached detail', () => {
    const { cache, dispatch, tree, exampleNotices } = setup();
    dispatch('example.updated', { example: { id: 500, name: 'Renamed', status: '201' } });
    expect(findRequestWithFolder(tree(), 120)!.request.examples[0]).toMatchObject({ name: 'Renamed' });
    expect(cache.getQueryData(serviceQueries.example(120, 500).queryKey)).toMatchObject({ name: 'Renamed' });
    expect(exampleNotices).toEqual([{ workspaceId: 1, requestId: 120, exampleId: 500, event: 'example.updated' }]);
  });

  it('"example.updated" naming another request moves the example there without a notice', () => {
    const { dispatch, tree, exampleNotices } = setup();
    dispatch('example.updated', { example: { id: 500, request_id: 200, name: 'Moved' } });
    expect(examplesOf(tree(), 120)).toEqual([]);
    expect(examplesOf(tree(), 200)).toEqual([500]);
    expect(exampleNotices).toEqual([]);
  });

  it('"example.deleted" removes by the named request or from its holder', () => {
    const { dispatch, tree } = setup();
    dispatch('example.created', { example: { id: 601, request_id: 200 } });
    dispatch('example.deleted', { example_id: 601, request_id: 200 });
    dispatch('example.deleted', { example: { id: 500 } });
    expect(examplesOf(tree(), 200)).toEqual([]);
    expect(examplesOf(tree(), 120)).toEqual([]);
  });
});

describe('project and environment events', () => {
  const variables = (tree: ReturnType<typeof sampleTree>, projectId: number) =>
    tree.projects.find((project) => project.id === projectId)!.environments;

  it('creates, updates (keeping folders) and deletes projects', () => {
    const { dispatch, tree } = setup();
    dispatch('project.created', { project: { id: 3, name: 'Third' } });
    dispatch('project.created', { project: { id: 3, name: 'Twice' } });
    expect(tree().projects.map((project) => project.name)).toEqual(['API', 'Other', 'Third']);
    dispatch('project.updated', { project: { id: 1, name: 'API v2', folders: [] } });
    expect(tree().projects[0]).toMatchObject({ name: 'API v2' });
    expect(tree().projects[0]!.folders).toHaveLength(2);
    dispatch('project.deleted', { id: 2 });
    expect(tree().projects.map((project) => project.id)).toEqual([1, 3]);
  });

  it('"project.imported" fetches the tree again', () => {
    const { cache, dispatch } = setup();
    dispatch('project.imported', { project: { id: 9 } });
    expect(cache.getQueryState(serviceQueries.workspace(1).queryKey)!.isInvalidated).toBe(true);
  });

  it('creates a variable (a colour text standing in for its value), updates and deletes it', () => {
    const { dispatch, tree } = setup();
    dispatch('environment.created', { environment: { id: 7, name: 'base', color: '#abc', project_id: 2 } });
    expect(variables(tree(), 2)).toEqual([{ id: 7, name: 'base', value: '#abc' }]);
    // No project named: the one that holds the variable.
    dispatch('environment.updated', { environment: { id: 7, name: 'base', value: 'v2' } });
    expect(variables(tree(), 2)).toEqual([{ id: 7, name: 'base', value: 'v2' }]);
    dispatch('environment.created', { environment: { id: 0, name: 'no id' } });
    dispatch('environment.deleted', { environment: { id: 7 } });
    expect(variables(tree(), 2)).toEqual([]);
    expect(variables(tree(), 1)).toHaveLength(1);
  });
});

describe('workspace events', () => {
  function withList(list: WorkspaceList) {
    const context = setup();
    context.cache.setQueryData(serviceQueries.workspaces().queryKey, list);
    return { ...context, list: () => context.cache.getQueryData(serviceQueries.workspaces().queryKey) };
  }

  it('"workspace.created" appends once, or starts a list', () => {
    const { cache, dispatch, list } = withList({ workspaces: [{ id: 1, name: 'Team' }], invited_workspaces: [] });
    dispatch('workspace.created', { workspace: { id: 4, name: 'New', slug: 'new', created_at: '2026-01-01' } });
    dispatch('workspace.created', { workspace: { id: 4, name: 'New' } });
    expect(list()!.workspaces.map((entry) => entry.id)).toEqual([1, 4]);
    cache.removeQueries({ queryKey: serviceQueries.workspaces().queryKey });
    dispatch('workspace.created', { workspace: { id: 5, name: 7 } });
    expect(list()).toMatchObject({ workspaces: [{ id: 5, name: '7', slug: '' }], invited_workspaces: [] });
  });

  it('"workspace.updated" renames the channel\'s workspace in the tree and both lists, whatever id the record has', () => {
    const { dispatch, tree, list } = withList({
      workspaces: [{ id: 1, name: 'Team', slug: 'team' }],
      invited_workspaces: [{ id: 1, name: 'Team' }],
    });
    dispatch('workspace.updated', { workspace: { id: 99, name: 'Renamed', slug: 'renamed' } });
    expect(tree()).toMatchObject({ name: 'Renamed', slug: 'renamed' });
    expect(list()).toMatchObject({ workspaces: [{ name: 'Renamed', slug: 'renamed' }], invited_workspaces: [{ name: 'Renamed' }] });
  });

  it('"workspace.deleted" drops it from the lists and drops its tree', () => {
    const { cache, dispatch, list } = withList({ workspaces: [{ id: 1 }, { id: 2 }], invited_workspaces: [{ id: 1 }] });
    dispatch('workspace.deleted', 'not read');
    expect(list()).toEqual({ workspaces: [{ id: 2 }], invited_workspaces: [] });
    expect(cache.getQueryData(serviceQueries.workspace(1).queryKey)).toBeUndefined();
  });
});

describe('names and unreadable payloads', () => {
  it('strips a leading "." and ignores unknown names', () => {
    const { dispatch, tree } = setup();
    dispatch('.request.created', { request: { id: 160, folder_id: 20, name: 'Dotted' } });
    expect(requestNames(tree(), 20)).toContain('Dotted');
    const before = tree();
    dispatch('request.renamed', { request: { id: 100, folder_id: 10 } });
    expect(tree()).toBe(before);
  });

  it.each(['not json', 42, null, { request: 'text that is not json' }, { request: { folder_id: 20, name: 'no id' } }])(
    'ignores %j without a message',
    (payload) => {
      const { dispatch, tree } = setup();
      const before = tree();
      for (const event of ['request.updated', 'example.updated', 'folder.updated', 'project.updated']) dispatch(event, payload);
      expect(tree()).toBe(before);
    },
  );

  it('changes nothing when the tree is not cached', () => {
    const { cache } = setup();
    dispatchRealtimeEvent(cache, 2, 'request.created', { request: { id: 1, folder_id: 30 } });
    expect(cache.getQueryData(serviceQueries.workspace(2).queryKey)).toBeUndefined();
  });
});
