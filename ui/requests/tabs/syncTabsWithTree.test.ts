import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { inputHistoryStore, newInputHistory } from '../inputHistory/inputHistory';
import { fromExampleRecord, fromServerRequest } from '../model/records';
import { exampleResponseJson } from '../model/storedResponse';
import { publishRequestChange } from '../sync/changeNotices';
import { createRequestTabsStore, type RequestTabsStore } from './requestTabsStore';
import type { TabTree } from './tabTypes';
import { request, testTree, testTreeLookups } from './testing/tabTrees';
import { syncTabsWithTree, useTabServerSync, type TabSyncServices } from './useTabServerSync';

let store: RequestTabsStore;

function services(fresh?: () => Promise<TabTree | null>): TabSyncServices {
  return {
    ...testTreeLookups,
    fetchWorkspaceDetail: vi.fn(fresh ?? (async () => null)),
    fetchExample: vi.fn(async () => ({})),
    upsertCachedExample: vi.fn(),
  };
}

function open(id: string, requestId: number, name: string, extra: { url?: string; dirty?: boolean } = {}) {
  const record = request(requestId, name, extra.url ? { url: extra.url } : {});
  store.getState().addTab({ id, title: name, request: fromServerRequest(record), requestId, folderId: 100, projectId: 10 });
  if (extra.dirty) store.getState().updateTabRequest(id, { url: 'http://edited' });
}

beforeEach(() => {
  store = createRequestTabsStore();
});

describe('syncing tabs with the tree', () => {
  it('replaces a clean tab, keeps a dirty tab\'s edits but follows its name', () => {
    open('clean', 1, 'one');
    open('dirty', 2, 'two', { dirty: true });
    const tree = testTree([request(1, 'one', { url: 'http://new' }), request(2, 'renamed', { url: 'http://server' })]);
    syncTabsWithTree(store, tree, services());
    const [clean, dirty] = store.getState().tabs;
    expect(clean).toMatchObject({ isDirty: false, requestRevision: 1 });
    expect(clean!.request.url).toBe('http://new');
    expect(dirty).toMatchObject({ isDirty: true, title: 'renamed' });
    expect(dirty!.request.url).toBe('http://edited');
  });

  it.each([
    ['another field', { name: 'renamed', url: 'http://127.0.0.1/two' }, { url: 'http://edited', name: 'renamed', isDirty: true }],
    ['the same field', { name: 'renamed', url: 'http://theirs' }, { url: 'http://edited', name: 'renamed', isDirty: true }],
    ['the same field to the member\'s value', { name: 'two', url: 'http://edited' }, { url: 'http://edited', name: 'two', isDirty: false }],
  ] as const)('a dirty tab takes in a change of %s where the member left the field alone', (_case, record, expected) => {
    open('dirty', 2, 'two', { dirty: true });
    const before = store.getState().tabs[0]!;
    syncTabsWithTree(store, testTree([request(2, 'two', record)]), services(), { requestIds: [2], fromSocket: true });
    const tab = store.getState().tabs[0]!;
    expect({ url: tab.request.url, name: tab.request.name, isDirty: tab.isDirty }).toEqual(expected);
    // The baseline is the service's version now, and the editors stay mounted.
    expect(tab.baselineRequest).toMatchObject({ name: record.name, url: record.url });
    expect(tab.requestRevision ?? 0).toBe(before.requestRevision ?? 0);
    expect(tab.request.id).toBe(before.request.id);
  });

  it('a dirty example tab takes in another member\'s change of a field its member left alone', () => {
    const example = { id: 7, name: 'Ok', method: 'POST', url: 'http://x/ex', body_type: 'raw', body: '{"a":1}' };
    store.getState().addTab({
      id: 'ex',
      title: 'Ok',
      request: fromExampleRecord(example, 'POST', 'http://x'),
      requestId: 2,
      exampleId: 7,
      folderId: 100,
      projectId: 10,
    });
    store.getState().updateTabRequest('ex', { url: 'http://x/mine' });
    const changed = { ...example, name: 'Created', body: '{"a":2}' };
    syncTabsWithTree(store, testTree([request(2, 'two', { examples: [changed] })]), services());
    const tab = store.getState().tabs[0]!;
    expect(tab).toMatchObject({ title: 'Created', isDirty: true });
    expect(tab.request).toMatchObject({ url: 'http://x/mine', name: 'Created', body: '{"a":2}' });
  });

  it.each([
    ['clean', false],
    ['with an edited URL', true],
  ])('an example tab %s moves its response baseline to another member\'s response', (_case, edited) => {
    const info = (status: number) => JSON.stringify({ status, message: '', headers: {} });
    const example = { id: 7, name: 'Ok', method: 'GET', url: 'http://x/ex', response: '{"n":1}', response_info: info(200) };
    store.getState().addTab({
      id: 'ex',
      title: 'Ok',
      request: fromExampleRecord(example, 'GET', 'http://x'),
      requestId: 2,
      exampleId: 7,
      baselineExampleResponse: exampleResponseJson(example.response, example.response_info),
    });
    if (edited) store.getState().updateTabRequest('ex', { url: 'http://x/mine' });
    const changed = { ...example, response: '{"n":2}', response_info: info(201) };
    const tree = testTree([request(2, 'two', { examples: [changed] })]);
    syncTabsWithTree(store, tree, services(), { exampleIds: [7], fromSocket: true, updateResponseBaseline: true });
    const tab = store.getState().tabs[0]!;
    expect(tab.baselineExampleResponse).toBe(exampleResponseJson(changed.response, changed.response_info));
    expect({ url: tab.request.url, isDirty: tab.isDirty }).toEqual({ url: edited ? 'http://x/mine' : 'http://x/ex', isDirty: edited });
  });

  it('closes a clean tab of a deleted request and turns a dirty one into a draft of its folder', () => {
    open('clean', 1, 'one');
    open('dirty', 2, 'two', { dirty: true });
    syncTabsWithTree(store, testTree([]), services());
    expect(store.getState().tabs).toHaveLength(1);
    expect(store.getState().tabs[0]).toMatchObject({ id: 'dirty', requestId: undefined, folderId: 100, isDirty: true });
  });

  it('drops the input histories of a tab replaced by a realtime change only', () => {
    open('t', 1, 'one');
    inputHistoryStore.set('tab:t:url', newInputHistory('x'));
    syncTabsWithTree(store, testTree([request(1, 'one', { url: 'http://a' })]), services());
    expect(inputHistoryStore.get('tab:t:url')).toBeDefined();
    syncTabsWithTree(store, testTree([request(1, 'one', { url: 'http://b' })]), services(), { requestIds: [1], fromSocket: true });
    expect(inputHistoryStore.get('tab:t:url')).toBeUndefined();
  });

  it('leaves drafts and tabs of other requests alone', () => {
    open('other', 2, 'two');
    store.getState().addTab({ id: 'draft', title: 'd', request: fromServerRequest(request(0, 'd')) });
    syncTabsWithTree(store, testTree([]), services(), { requestIds: [1] });
    expect(store.getState().tabs.map((t) => t.id)).toEqual(['other', 'draft']);
  });
});

describe('useTabServerSync', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('refetches once for two update notices within 200 ms and syncs against the fresh tree', async () => {
    open('t', 1, 'one');
    const tree = testTree([request(1, 'one')]);
    const fresh = testTree([request(1, 'one', { url: 'http://fresh' })]);
    const sync = services(async () => fresh);
    renderHook(() => useTabServerSync(1, tree, 0, sync, store));
    act(() => {
      publishRequestChange({ workspaceId: 1, requestId: 1, event: 'request.updated' });
      vi.advanceTimersByTime(150);
      publishRequestChange({ workspaceId: 1, requestId: 1, event: 'request.updated' });
      publishRequestChange({ workspaceId: 2, requestId: 1, event: 'request.updated' });
    });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(250);
    });
    expect(sync.fetchWorkspaceDetail).toHaveBeenCalledTimes(1);
    expect(store.getState().tabs[0]!.request.url).toBe('http://fresh');
  });

  it('does not refetch for a created request and stops listening on unmount', async () => {
    open('t', 1, 'one');
    const sync = services();
    const hook = renderHook(() => useTabServerSync(1, testTree([request(1, 'one')]), 0, sync, store));
    act(() => publishRequestChange({ workspaceId: 1, requestId: 1, event: 'request.created' }));
    hook.unmount();
    act(() => publishRequestChange({ workspaceId: 1, requestId: 1, event: 'request.updated' }));
    await act(async () => {
      await vi.advanceTimersByTimeAsync(500);
    });
    expect(sync.fetchWorkspaceDetail).not.toHaveBeenCalled();
  });
});
