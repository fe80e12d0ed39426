/**
 * What the request tabs (a lower layer) need of the workspaces subsystem:
 * tree lookups, service fetches and cache writes, bound to one query cache.
 */
import type { QueryClient } from '@tanstack/react-query';
import type { TabSyncServices, TabsControllerServices, TabTree } from '../../requests';
import { mergeExample } from '../tree/model/exampleMerge';
import { serviceQueries } from '../service/queries';
import { normalizeExample, type Workspace } from '../service/records';
import { expansionKeysForPath, findProjectIdOfFolder, locateRequest } from '../tree/model/treeLookups';
import { upsertCachedExample } from '../tree/model/treePatchers';
import { fetchExample, fetchWorkspaceDetail } from '../service/workspaceApi';

export type TabServices = TabsControllerServices & TabSyncServices;

// The tabs describe the tree by the few fields they read; the tree they are
// handed is always this cache's `Workspace`.
const asWorkspace = (tree: TabTree | null | undefined) => tree as Workspace | null | undefined;

export function createTabServices(cache: QueryClient): TabServices {
  return {
    locateRequest: (tree, requestId) => locateRequest(asWorkspace(tree), requestId),
    findProjectIdOfFolder: (tree, folderId) => findProjectIdOfFolder(asWorkspace(tree), folderId),
    expansionKeysForPath: (tree, folderId, requestId) => expansionKeysForPath(asWorkspace(tree), folderId, requestId),
    normalizeExample: (raw) => normalizeExample(raw),
    mergeExample: (local, incoming) => mergeExample(local, incoming),
    upsertCachedExample: (workspaceId, requestId, record) => upsertCachedExample(cache, workspaceId, requestId, record),
    cachedExample: (requestId, exampleId) => cache.getQueryData(serviceQueries.example(requestId, exampleId).queryKey),
    fetchWorkspaceDetail: (workspaceId) => fetchWorkspaceDetail(workspaceId),
    fetchExample: (requestId, exampleId) => fetchExample(requestId, exampleId),
  };
}
