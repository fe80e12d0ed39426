/**
 * Adapters between the layers the page joins: the tree actions (workspaces)
 * reach the tabs (requests) through a port, and the send controller
 * (requests) reaches the service through save functions.
 */
import type { QueryClient } from '@tanstack/react-query';
import { isExampleTab, type RequestTabsStore, type SaveServices, type TabsController } from '../../requests';
import {
  extractRecordId,
  findFolder,
  formatApiError,
  serviceQueries,
  toNumber,
  type EntityId,
  type TreeTabRef,
  type TreeTabsPort,
  type WorkspacePageData,
} from '../../workspaces';

const numeric = (id: EntityId | null | undefined) => (id === null || id === undefined ? undefined : toNumber(id));

/** The tabs as the tree actions may change them. */
export function createTreeTabsPort(store: RequestTabsStore, tabs: TabsController): TreeTabsPort {
  const activeTab = tabs.activeTab ?? null;
  return {
    tabs: tabs.tabs,
    activeTab,
    activeEditorRequest: activeTab && !isExampleTab(activeTab) ? activeTab.request : null,
    openPendingRequest: ({ id, request, folderId, projectId }) => {
      store.getState().addTab({
        id,
        title: request.name,
        request,
        isDirty: false,
        folderId: numeric(folderId),
        projectId: numeric(projectId),
        sourceExamples: [],
      });
    },
    setTabSaved: (tabId, requestId, name, savedRequest) => {
      const id = numeric(requestId);
      if (id !== undefined) store.getState().setTabSaved(tabId, id, name, { savedRequest });
    },
    closeTabs: (tabIds): TreeTabRef | null => {
      const state = store.getState();
      const activeClosed = state.activeTabId !== null && tabIds.includes(state.activeTabId);
      for (const tabId of tabIds) store.getState().closeTab(tabId);
      const after = store.getState();
      if (activeClosed) {
        const visible = after.tabs.filter((tab) => !tab.isHidden);
        after.setActiveTab(visible.at(-1)?.id ?? null);
      }
      const { tabs: remaining, activeTabId } = store.getState();
      return remaining.find((tab) => tab.id === activeTabId) ?? null;
    },
    moveTabs: (places) => {
      const patches = new Map(
        [...places].map(([tabId, place]) => [tabId, { requestId: numeric(place.requestId), folderId: numeric(place.folderId) }]),
      );
      store.getState().patchTabs(patches);
    },
    openRequest: ({ requestId, folderId }) => tabs.onSelectRequest(requestId, folderId),
  };
}

/** The service calls a save makes, bound to the active workspace's mutations. */
export function createSaveServices(data: WorkspacePageData, cache: QueryClient): SaveServices {
  return {
    updateRequest: ({ folderId, requestId, fields }) => data.updateRequestM.mutateAsync({ folderId, requestId, fields: { ...fields } }),
    createRequest: ({ folderId, record }) => data.createRequestM.mutateAsync({ folderId, record: { ...record } }),
    updateExample: ({ requestId, exampleId, fields }) => data.updateExampleM.mutateAsync({ requestId, exampleId, fields }),
    extractRecordId,
    folderRequests: async (folderId, options) => {
      const query = serviceQueries.workspace(data.activeId);
      // The tree never goes stale by itself: a refresh must ask the service.
      const tree = options?.refresh ? await cache.fetchQuery({ ...query, staleTime: 0 }) : cache.getQueryData(query.queryKey);
      return (findFolder(tree ?? null, folderId)?.requests ?? []).map((request) => ({ id: request.id, name: request.name }));
    },
    formatApiError,
  };
}
