import { invalidateTree } from '../service/queries';
/**
 * Mutations of root folders (under a project) and child folders (under a
 * folder), bound to the active workspace's cached tree.
 */
import { useMutation, useQueryClient } from '@tanstack/react-query';
import { extractEntityRecord } from '../service/entityRecords';
import { requireWorkspace } from './mutationSupport';
import type { EntityId } from '../service/records';
import { removeCachedFolder, upsertChildFolder, upsertRootFolder } from '../tree/model/treePatchers';
import * as api from '../service/workspaceApi';

type WorkspaceId = EntityId | null | undefined;

export function useCreateRootFolder(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    onMutate: () => requireWorkspace(wsId),
    mutationFn: ({ projectId, name }: { projectId: EntityId; name: string }) => api.createRootFolder(projectId, { name }),
    onSuccess: (reply, { projectId }, workspaceId) => {
      const record = extractEntityRecord(reply);
      if (record) upsertRootFolder(cache, workspaceId, projectId, record);
    },
  });
}

export function useUpdateRootFolder(wsId: WorkspaceId) {
  return useMutation({
    onMutate: () => requireWorkspace(wsId),
    mutationFn: ({ projectId, folderId, fields }: { projectId: EntityId; folderId: EntityId; fields: api.Fields }) =>
      api.updateRootFolder(projectId, folderId, fields),
  });
}

export function useDeleteRootFolder(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    onMutate: () => requireWorkspace(wsId),
    mutationFn: ({ projectId, folderId }: { projectId: EntityId; folderId: EntityId }) =>
      api.deleteRootFolder(projectId, folderId),
    onSuccess: (_reply, { folderId }, workspaceId) => removeCachedFolder(cache, workspaceId, folderId),
  });
}

export function useDuplicateRootFolder(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    onMutate: () => requireWorkspace(wsId),
    mutationFn: ({ projectId, folderId, fields }: { projectId: EntityId; folderId: EntityId; fields: api.Fields }) =>
      api.duplicateRootFolder(projectId, folderId, fields),
    onSuccess: () => invalidateTree(cache, wsId),
  });
}

export function useCreateChildFolder(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    onMutate: () => requireWorkspace(wsId),
    mutationFn: ({ folderId, name }: { folderId: EntityId; name: string }) => api.createChildFolder(folderId, { name }),
    onSuccess: (reply, { folderId }, workspaceId) => {
      const record = extractEntityRecord(reply);
      if (record) upsertChildFolder(cache, workspaceId, folderId, record);
    },
  });
}

export function useUpdateChildFolder(wsId: WorkspaceId) {
  return useMutation({
    onMutate: () => requireWorkspace(wsId),
    mutationFn: ({ folderId, childId, fields }: { folderId: EntityId; childId: EntityId; fields: api.Fields }) =>
      api.updateChildFolder(folderId, childId, fields),
  });
}

export function useDeleteChildFolder(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    onMutate: () => requireWorkspace(wsId),
    mutationFn: ({ folderId, childId }: { folderId: EntityId; childId: EntityId }) => api.deleteChildFolder(folderId, childId),
    onSuccess: (_reply, { childId }, workspaceId) => removeCachedFolder(cache, workspaceId, childId),
  });
}

export function useDuplicateChildFolder(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    onMutate: () => requireWorkspace(wsId),
    mutationFn: ({ folderId, childId, fields }: { folderId: EntityId; childId: EntityId; fields: api.Fields }) =>
      api.duplicateChildFolder(folderId, childId, fields),
    onSuccess: () => invalidateTree(cache, wsId),
  });
}
