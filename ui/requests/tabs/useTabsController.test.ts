import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { newRequestTab } from '../model';
import { createRequestTabsStore, type RequestTabsStore } from './requestTabsStore';
import { readOpenTabs } from './tabPersistence';
import type { TabTree } from './tabTypes';
import { request, testTree, testTreeLookups } from './testing/tabTrees';
import { TreeViewMemory } from './treeViewMemory';
import { useTabsController, type TabsControllerServices } from './useTabsController';

const services: TabsControllerServices = {
  ...testTreeLookups,
  expansionKeysForPath: (_tree, folderId) => ({ [`folder:${folderId}`]: true }),
  normalizeExample: (raw) => raw as never,
  mergeExample: (_local, incoming) => incoming as never,
  upsertCachedExample: () => {},
};

let store: RequestTabsStore;
let memory: TreeViewMemory;
const tree = testTree([request(1, 'one'), request(2, 'two')], [request(3, 'three')]);

function renderController(workspace: TabTree | null = tree, activeId: number | null = 1) {
  return renderHook(
    ({ ws, id }) =>
      useTabsController({
        activeId: id,
        workspace: ws,
        services,
        useExampleDetail: () => ({}),
        store,
        treeViewMemory: memory,
      }),
    { initialProps: { ws: workspace, id: activeId } },
  );
}

beforeEach(() => {
  store = createRequestTabsStore();
  memory = new TreeViewMemory();
});
afterEach(() => localStorage.clear());

const openIds = () => store.getState().tabs.map((tab) => tab.id);

describe('useTabsController', () => {
  it('opens a selected request once and follows the selection to existing tabs', () => {
    const { result } = renderController();
    act(() => result.current.onSelectRequest(1, 100));
    act(() => result.current.onSelectRequest(2, 100));
    act(() => result.current.onSelectRequest(1, 100));
    expect(store.getState().tabs.map((tab) => tab.title)).toEqual(['one', 'two']);
    expect(result.current.activeTab?.requestId).toBe(1);
    expect(result.current.expanded).toMatchObject({ 'folder:100': true });
  });

  it('switching P1 → P2 → P1 keeps P2\'s stored tabs and brings back P1\'s unsaved edits', () => {
    const { result } = renderController();
    act(() => result.current.onSelectRequest(1, 100));
    const p1Tab = result.current.activeTabId!;
    act(() => result.current.updateTabRequest(p1Tab, { url: 'http://unsaved' }));
    act(() => result.current.onSelectRequest(3, 200));
    expect(store.getState().tabs.map((tab) => tab.title)).toEqual(['three']);
    act(() => result.current.onSelectProject(10));
    expect(readOpenTabs()['1:20']!.tabs.map((tab) => tab.title)).toEqual(['three']);
    expect(openIds()).toEqual([p1Tab]);
    expect(store.getState().tabs[0]).toMatchObject({ isDirty: true });
    expect(store.getState().tabs[0]!.request.url).toBe('http://unsaved');
  });

  it('keeps a tab opened in another project just before the swap, active (a request created from the tree)', () => {
    const { result, rerender } = renderController();
    act(() => result.current.onSelectRequest(1, 100));
    act(() => {
      store.getState().addTab({ id: 'pending-1', title: 'New', request: newRequestTab('New'), folderId: 200, projectId: 20, sourceExamples: [] });
      result.current.setSelection(null);
    });
    rerender({ ws: tree, id: 1 });
    expect(openIds()).toEqual(['pending-1']);
    expect(store.getState().activeTabId).toBe('pending-1');
  });

  it.each([
    ['the same workspace', tree, 1, ['three']],
    ['another workspace', tree, 2, []],
    ['a tree that lost its request', testTree([request(1, 'one'), request(2, 'two')]), 1, []],
  ])('a new start of the page in %s opens the tabs of the project shown last', (_case, startTree, workspaceId, titles) => {
    const first = renderController();
    act(() => first.result.current.onSelectRequest(1, 100));
    act(() => first.result.current.onSelectRequest(3, 200));
    first.unmount();
    store = createRequestTabsStore();
    memory = new TreeViewMemory();
    renderController(startTree, workspaceId);
    expect(store.getState().tabs.map((tab) => tab.title)).toEqual(titles);
    expect(store.getState().activeTabId).toBe(store.getState().tabs[0]?.id ?? null);
  });

  it.each([
    ['a request', (controller: ReturnType<typeof renderController>) => controller.result.current.onSelectRequest(3, 200), { kind: 'request', requestId: 3, folderId: 200 }],
    ['a folder', (controller: ReturnType<typeof renderController>) => controller.result.current.onSelectFolder(200), { kind: 'folder', folderId: 200 }],
  ])('the view that comes back to the workspace (from another page) finds its tree as it was left, %s selected', (_case, select, selection) => {
    const first = renderController();
    act(() => first.result.current.onSelectRequest(1, 100));
    act(() => first.result.current.onToggle('project:10'));
    act(() => select(first));
    const expanded = first.result.current.expanded;
    first.unmount();
    const back = renderController();
    expect(back.result.current.expanded).toEqual(expanded);
    expect(back.result.current.selection).toEqual(selection);
    expect(back.result.current.currentProjectIdForEnvironments).toBe(20);
  });

  it('starts the tree afresh on a workspace switch, and keeps each workspace\'s tree for a return', () => {
    const first = renderController();
    act(() => first.result.current.onSelectRequest(1, 100));
    first.rerender({ ws: tree, id: 2 });
    expect(first.result.current.expanded).toEqual({});
    expect(first.result.current.selection).toBeNull();
    act(() => first.result.current.onSelectRequest(3, 200));
    first.unmount();
    expect(renderController(tree, 2).result.current.selection).toEqual({ kind: 'request', requestId: 3, folderId: 200 });
    // The tree left behind by the switch was not the view's last: it is not brought back.
    expect(renderController(tree, 1).result.current.selection).toBeNull();
  });

  it('keeps unsaved edits parked across a workspace switch and resets the tabs', () => {
    const { result, rerender } = renderController();
    act(() => result.current.onSelectRequest(2, 100));
    act(() => result.current.updateTabRequest(result.current.activeTabId!, { url: 'http://kept' }));
    rerender({ ws: null, id: 2 });
    expect(store.getState().tabs).toEqual([]);
    expect(Object.values(store.getState().parked).flat().map((tab) => tab.request.url)).toEqual(['http://kept']);
    expect(readOpenTabs()['1:10']!.tabs.map((tab) => tab.title)).toEqual(['two']);
  });

  it('asks before closing a dirty tab and closes a clean one at once', () => {
    const { result } = renderController();
    act(() => result.current.onSelectRequest(1, 100));
    act(() => result.current.onSelectRequest(2, 100));
    const [first, second] = store.getState().tabs;
    act(() => result.current.updateTabRequest(first!.id, { url: 'http://dirty' }));
    act(() => result.current.handleCloseTabRequest(store.getState().tabs[0]!));
    expect(result.current.pendingCloseTab?.id).toBe(first!.id);
    act(() => result.current.handleCloseTabRequest(second!));
    expect(openIds()).toEqual([first!.id]);
    expect(result.current.selection).toEqual({ kind: 'request', requestId: 1, folderId: 100 });
    act(() => result.current.discardAndCloseTab(store.getState().tabs[0]!));
    expect(openIds()).toEqual([]);
  });

  it('opens the auto-request runner on its window event', () => {
    const { result } = renderController();
    act(() => {
      window.dispatchEvent(new Event('vorq-open-auto-request'));
    });
    expect(result.current.autoRequestOpen).toBe(true);
  });
});
