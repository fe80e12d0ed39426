import { describe, expect, it } from 'vitest';
import { mergeExample, resolveActiveExample } from '../exampleMerge';
import { applyFolderMove, readFolderEntries } from '../folderMoves';
import { serviceQueries } from '../../../service/queries';
import { findFolder, findFolderParent, findRequestWithFolder } from '../treeLookups';
import {
  applyRequestOrder,
  applyRequestUpdate,
  moveCachedExample,
  moveCachedFolder,
  moveCachedRequest,
  removeCachedFolder,
  upsertCachedExample,
  upsertCachedRequest,
  upsertChildFolder,
  upsertRootFolder,
} from '../treePatchers';
import { cachedTree, cacheWithTree, sampleTree } from '../../../testing/fixtures';

const requestIds = (cache: ReturnType<typeof cacheWithTree>, folderId: number) =>
  findFolder(cachedTree(cache), folderId)!.requests.map((request) => [request.id, request.order]);

describe('applyRequestOrder', () => {
  it('places named ids once, skips strangers, keeps the rest after, and returns the old order', () => {
    const tree = sampleTree();
    tree.projects[0]!.folders[1]!.requests = [3, 4, 5].map((id, order) => ({ id, order, examples: [] }));
    const cache = cacheWithTree(tree);
    expect(applyRequestOrder(cache, 1, 20, [5, 5, 99, 3])).toEqual([3, 4, 5]);
    expect(requestIds(cache, 20)).toEqual([
      [5, 0],
      [3, 1],
      [4, 2],
    ]);
  });

  it('changes nothing for a folder that is not in the tree', () => {
    const cache = cacheWithTree();
    expect(applyRequestOrder(cache, 1, 77, [1])).toBeUndefined();
  });
});

describe('cache guard', () => {
  it('leaves a tree cached under another workspace id alone', () => {
    const cache = cacheWithTree();
    const stranger = { ...sampleTree(), id: 9 };
    cache.setQueryData(serviceQueries.workspace(2).queryKey, stranger);
    removeCachedFolder(cache, 2, 10);
    expect(cache.getQueryData(serviceQueries.workspace(2).queryKey)).toBe(stranger);
  });
});

describe('upserts and moves', () => {
  it('merges a request record over the old one and keeps the folder sorted', () => {
    const cache = cacheWithTree();
    upsertCachedRequest(cache, 1, 10, { id: '101', name: 'Renamed', order: -1 });
    upsertCachedRequest(cache, 1, 10, { id: 102, name: 'New', order: 5 });
    expect(findFolder(cachedTree(cache), 10)!.requests.map((r) => r.name)).toEqual(['Renamed', 'List', 'New']);
  });

  it('merges a folder record without losing the children and requests it omits', () => {
    const cache = cacheWithTree();
    upsertRootFolder(cache, 1, 1, { id: 10, name: 'People' });
    upsertChildFolder(cache, 1, 12, { id: 13, name: 'Deeper' });
    const folder = findFolder(cachedTree(cache), 10)!;
    expect(folder.name).toBe('People');
    expect(folder.requests).toHaveLength(2);
    expect(findFolderParent(cachedTree(cache), 13)).toEqual({ kind: 'folder', folderId: 12 });
  });

  it('moves a folder to another project root and under another folder', () => {
    const cache = cacheWithTree();
    moveCachedFolder(cache, 1, 11, { kind: 'project', projectId: 2 });
    expect(findFolderParent(cachedTree(cache), 11)).toEqual({ kind: 'project', projectId: 2 });
    moveCachedFolder(cache, 1, 11, { kind: 'folder', folderId: 20 });
    expect(findFolderParent(cachedTree(cache), 11)).toEqual({ kind: 'folder', folderId: 20 });
    expect(findFolderParent(cachedTree(cache), 12)).toEqual({ kind: 'folder', folderId: 11 });
  });

  it('refuses to move a folder into its own subtree instead of dropping it', () => {
    const cache = cacheWithTree();
    const before = cachedTree(cache);
    moveCachedFolder(cache, 1, 10, { kind: 'folder', folderId: 12 });
    expect(cachedTree(cache)).toEqual(before);
  });

  it('does not lose a request moved to a folder that is not in the tree', () => {
    const cache = cacheWithTree();
    moveCachedRequest(cache, 1, 100, 404);
    expect(findRequestWithFolder(cachedTree(cache), 100)?.folderId).toBe(10);
    moveCachedRequest(cache, 1, 100, 30);
    expect(findRequestWithFolder(cachedTree(cache), 100)?.folderId).toBe(30);
  });

  it('moves an example between requests', () => {
    const cache = cacheWithTree();
    moveCachedExample(cache, 1, 500, 120, 200);
    const tree = cachedTree(cache);
    expect(findRequestWithFolder(tree, 120)!.request.examples).toEqual([]);
    expect(findRequestWithFolder(tree, 200)!.request.examples.map((e) => e.id)).toEqual([500]);
  });
});

describe('applyRequestUpdate', () => {
  const auth = (cache: ReturnType<typeof cacheWithTree>) => {
    const { request } = findRequestWithFolder(cachedTree(cache), 100)!;
    return [request.auth_type, request.auth, request.auth_send];
  };

  it('clears the authorisation when the record says none', () => {
    const cache = cacheWithTree();
    applyRequestUpdate(cache, 1, 100, { id: 100, auth_type: ' None ', auth: '{"token":"x"}' });
    expect(auth(cache)).toEqual([null, null, null]);
  });

  it('keeps the old authorisation when the record carries none', () => {
    const cache = cacheWithTree();
    applyRequestUpdate(cache, 1, 100, { id: 100, name: 'Renamed', auth: '' });
    expect(auth(cache)).toEqual(['bearer_token', '{"token":"t"}', 'header']);
  });

  it('keeps a commented body that means the same, headers it omits, and examples when the record has none', () => {
    const tree = sampleTree();
    Object.assign(tree.projects[0]!.folders[0]!.children[0]!.children[0]!.requests[0]!, {
      body: '{\n  // who\n  "a": 1\n}',
      headers: '[{"key":"X","value":"1"}]',
    });
    const cache = cacheWithTree(tree);
    applyRequestUpdate(cache, 1, 120, { id: 120, body: '{"a":1}', examples: [] });
    const { request } = findRequestWithFolder(cachedTree(cache), 120)!;
    expect(request.body).toBe('{\n  // who\n  "a": 1\n}');
    expect(request.headers).toBe('[{"key":"X","value":"1"}]');
    expect(request.examples.map((e) => e.id)).toEqual([500]);
  });

  it('moves the request first when the record names another folder', () => {
    const cache = cacheWithTree();
    applyRequestUpdate(cache, 1, 101, { id: 101, folder_id: '20', name: 'Moved' });
    expect(findRequestWithFolder(cachedTree(cache), 101)).toMatchObject({ folderId: 20, request: { name: 'Moved' } });
  });
});

describe('mergeExample', () => {
  const stored = (status: number) => ({
    response: '{"ok":true}',
    response_info: JSON.stringify({ status, message: 'OK', headers: {}, timeMs: 5, sizeBytes: 11, contentType: 'application/json' }),
  });

  it('rewrites the local stored response when only a new status arrives', () => {
    const merged = mergeExample({ id: 1, name: 'a', body: '{}', ...stored(200) }, { id: 1, name: 'a', status: 404 });
    expect(merged.status).toBe('404');
    expect(JSON.parse(String(merged.response_info))).toMatchObject({ status: 404, message: 'Not Found' });
    expect(merged.body).toBe('{}');
  });

  it('takes the incoming stored response when it has one', () => {
    const merged = mergeExample({ id: 1, body: '{}', ...stored(200) }, { id: 1, body: '{"b":2}', ...stored(201) });
    expect(merged.status).toBe('201');
    expect(merged.body).toBe('{"b":2}');
  });

  it('keeps the local name and url when a rename carries only the name', () => {
    const merged = mergeExample({ id: 1, name: 'old', url: 'http://h', body: '{}' }, { id: 1, name: 'new' });
    expect(merged).toMatchObject({ name: 'new', url: 'http://h', body: '{}' });
  });

  it('resolves the active example from the tree and the fetched detail', () => {
    const treeExamples = [{ id: 5, url: '', name: 'tree', status: '200' }];
    expect(resolveActiveExample({ treeExamples, detail: { id: 5, name: 'detail', body: '{}' } }, 5)?.name).toBe('tree');
    expect(resolveActiveExample({ treeExamples: [], detail: null }, 5)).toBeNull();
  });

  it('merges an upserted example into the tree', () => {
    const cache = cacheWithTree();
    upsertCachedExample(cache, 1, 120, { id: 500, name: 'Renamed' });
    upsertCachedExample(cache, 1, 120, { id: 501, name: 'Second' });
    const { request } = findRequestWithFolder(cachedTree(cache), 120)!;
    expect(request.examples.map((e) => [e.id, e.name])).toEqual([
      [500, 'Renamed'],
      [501, 'Second'],
    ]);
  });
});

describe('folder moves from realtime payloads', () => {
  it('reads entries from the record, its nested children and the payload meta', () => {
    const entries = readFolderEntries(
      { id: 11, name: 'Admin', children: [{ id: 12, name: 'Deep' }] },
      { parent_id: 'null', project_id: 2 },
    );
    expect(entries).toEqual([
      { folderId: 11, parentId: null, projectId: 2, name: 'Admin' },
      { folderId: 12, parentId: 11, projectId: 2, name: 'Deep' },
    ]);
  });

  it('moves a folder to where its entry says, and only then', () => {
    const cache = cacheWithTree();
    expect(applyFolderMove(cache, 1, { folderId: 11 })).toBe(false);
    expect(applyFolderMove(cache, 1, { folderId: 11, parentId: 10 })).toBe(false);
    expect(applyFolderMove(cache, 1, { folderId: 11, parentId: null, projectId: 2, name: 'Root now' })).toBe(true);
    expect(findFolderParent(cachedTree(cache), 11)).toEqual({ kind: 'project', projectId: 2 });
    expect(findFolder(cachedTree(cache), 11)!.name).toBe('Root now');
    expect(applyFolderMove(cache, 1, { folderId: 11, parentId: 12 })).toBe(false);
  });
});

describe('patched trees keep unchanged branches', () => {
  it('rebuilds only the path to the changed folder; everything else stays the same object', () => {
    const cache = cacheWithTree();
    const before = cachedTree(cache);
    upsertCachedRequest(cache, 1, 12, { id: 121, name: 'Added' });
    const after = cachedTree(cache);
    const [apiBefore, otherBefore] = before.projects;
    const [apiAfter, otherAfter] = after.projects;
    expect(otherAfter).toBe(otherBefore);
    expect(apiAfter).not.toBe(apiBefore);
    expect(apiAfter!.folders[1]).toBe(apiBefore!.folders[1]);
    const users = apiAfter!.folders[0]!;
    expect(users).not.toBe(apiBefore!.folders[0]);
    expect(users.requests).toEqual(apiBefore!.folders[0]!.requests);
    expect(users.requests[0]).toBe(apiBefore!.folders[0]!.requests[0]);
    expect(findFolder(after, 12)!.requests.map((request) => request.name)).toEqual(['Nested', 'Added']);
  });

  it('leaves the cached tree itself in place when a patch changes nothing', () => {
    const cache = cacheWithTree();
    const before = cachedTree(cache);
    removeCachedFolder(cache, 1, 999);
    expect(cachedTree(cache)).toBe(before);
  });
});
