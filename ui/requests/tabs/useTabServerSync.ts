/**
 * `useTabServerSync`: keeps the open tabs in step with the service. Every
 * change of the cached tree syncs all tabs; a realtime notice syncs the tabs
 * of its request or example at once and, debounced per item, again against
 * a fresh copy from the service.
 */
import { useEffect, useRef } from 'react';
import { dropInputHistory } from '../inputHistory/inputHistory';
import { subscribeExampleChanges, subscribeRequestChanges } from '../sync/changeNotices';
import { useRequestTabsStore, type RequestTabsStore } from './requestTabsStore';
import { planTabSync, type ExampleSources, type SyncOptions } from './syncTabsWithTree';
import { sameNumericId, type TabTree, type TabTreeLookups, type TreeId } from './tabTypes';

export const TAB_SYNC_DEBOUNCE_MS = 200;

/** What the sync needs of the workspaces subsystem; the page passes it in. */
export interface TabSyncServices extends TabTreeLookups, ExampleSources {
  /** The workspace's tree, fetched from the service (not from the cache). */
  fetchWorkspaceDetail(workspaceId: TreeId): Promise<TabTree | null>;
  /** An example's detail from the service. */
  fetchExample(requestId: number, exampleId: number): Promise<unknown>;
  /** Writes an example record into the cached tree of the workspace. */
  upsertCachedExample(workspaceId: TreeId, requestId: number, record: unknown): void;
}

/** Applies a sync plan: all patches in one update, then the closes in tab order. */
export function syncTabsWithTree(
  store: RequestTabsStore,
  tree: TabTree,
  services: TabSyncServices,
  options: SyncOptions = {},
): void {
  const plan = planTabSync(store.getState().tabs, tree, services, options, services);
  store.getState().patchTabs(plan.patches);
  for (const tabId of plan.replacedFromSocket) dropInputHistory(`tab:${tabId}:`);
  for (const tabId of plan.closeIds) store.getState().closeTab(tabId);
}

/**
 * Runs inside the workspace page's data hook.
 * @param workspaceId the active workspace, or null
 * @param tree its cached tree, or null while it loads
 * @param treeUpdatedAt the tree query's update time, so a refetch with equal data still syncs
 * @param services lookups and fetches of the workspaces subsystem
 */
export function useTabServerSync(
  workspaceId: TreeId | null | undefined,
  tree: TabTree | null | undefined,
  treeUpdatedAt: number,
  services: TabSyncServices,
  store: RequestTabsStore = useRequestTabsStore,
): void {
  const latest = useRef({ tree, services });
  latest.current = { tree, services };

  useEffect(() => {
    if (tree) syncTabsWithTree(store, tree, latest.current.services);
  }, [tree, treeUpdatedAt, store]);

  useEffect(() => {
    if (workspaceId === null || workspaceId === undefined) return;
    const timers = new Map<string, ReturnType<typeof setTimeout>>();
    let active = true;
    const debounce = (key: string, run: () => Promise<void>) => {
      clearTimeout(timers.get(key));
      timers.set(
        key,
        setTimeout(() => {
          timers.delete(key);
          // Failures only mean the next tree change brings the state.
          run().catch(() => {});
        }, TAB_SYNC_DEBOUNCE_MS),
      );
    };
    const refetchTree = async () => {
      const fresh = await latest.current.services.fetchWorkspaceDetail(workspaceId);
      return active ? fresh : null;
    };

    const offRequests = subscribeRequestChanges((notice) => {
      if (!sameNumericId(notice.workspaceId, workspaceId)) return;
      const options = { requestIds: [notice.requestId], fromSocket: true };
      if (latest.current.tree) syncTabsWithTree(store, latest.current.tree, latest.current.services, options);
      if (notice.event !== 'request.updated') return;
      debounce(`${workspaceId}:request:${notice.requestId}`, async () => {
        const fresh = await refetchTree();
        if (fresh) syncTabsWithTree(store, fresh, latest.current.services, options);
      });
    });

    const offExamples = subscribeExampleChanges((notice) => {
      if (!sameNumericId(notice.workspaceId, workspaceId)) return;
      const options = { exampleIds: [notice.exampleId], fromSocket: true };
      if (latest.current.tree) syncTabsWithTree(store, latest.current.tree, latest.current.services, options);
      if (notice.event !== 'example.updated') return;
      debounce(`${workspaceId}:example:${notice.requestId}:${notice.exampleId}`, async () => {
        const { services } = latest.current;
        const detail = await services.fetchExample(notice.requestId, notice.exampleId);
        if (!active) return;
        services.upsertCachedExample(workspaceId, notice.requestId, detail);
        const fresh = await refetchTree();
        if (fresh) syncTabsWithTree(store, fresh, services, { ...options, updateResponseBaseline: true });
      });
    });

    return () => {
      active = false;
      offRequests();
      offExamples();
      for (const timer of timers.values()) clearTimeout(timer);
    };
  }, [workspaceId, store]);
}
