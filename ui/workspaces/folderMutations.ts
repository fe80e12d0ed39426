/**
 * Mutations of root folders (under a project) and child folders (under a
 * folder), bound to the active workspace's cached tree.
 */
import { useMutation, useQueryClient } from '@tanstack/react-query';
import { extractEntityRecord } from './entityRecords';
import { invalidateTree, requireWorkspace } from './mutationSupport';
import type { EntityId } from './records';
import { removeCachedFolder, upsertChildFolder, upsertRootFolder } from './treePatchers';
import * as api from './workspaceApi';

type WorkspaceId = EntityId | null | undefined;

export function useCreateRootFolder(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    mutationFn: async ({ projectId, name }: { projectId: EntityId; name: string }) => {
      requireWorkspace(wsId);
      return api.createRootFolder(projectId, { name });
    },
    onSuccess: (reply, { projectId }) => {
      const record = extractEntityRecord(reply);
      if (record) upsertRootFolder(cache, wsId, projectId, record);
    },
  });
}

export function useUpdateRootFolder(wsId: WorkspaceId) {
  return useMutation({
    mutationFn: async ({ projectId, folderId, fields }: { projectId: EntityId; folderId: EntityId; fields: api.Fields }) => {
      requireWorkspace(wsId);
      return api.updateRootFolder(projectId, folderId, fields);
    },
  });
}

export function useDeleteRootFolder(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    mutationFn: async ({ projectId, folderId }: { projectId: EntityId; folderId: EntityId }) => {
      requireWorkspace(wsId);
      return api.deleteRootFolder(projectId, folderId);
    },
    onSuccess: (_reply, { folderId }) => removeCachedFolder(cache, wsId, folderId),
  });
}

export function useDuplicateRootFolder(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    mutationFn: async ({ projectId, folderId, fields }: { projectId: EntityId; folderId: EntityId; fields: api.Fields }) => {
      requireWorkspace(wsId);
      return api.duplicateRootFolder(projectId, folderId, fields);
    },
    onSuccess: () => invalidateTree(cache, wsId),
  });
}

export function useCreateChildFolder(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    mutationFn: async ({ folderId, name }: { folderId: EntityId; name: string }) => {
      requireWorkspace(wsId);
      return api.createChildFolder(folderId, { name });
    },
    onSuccess: (reply, { folderId }) => {
      const record = extractEntityRecord(reply);
      if (record) upsertChildFolder(cache, wsId, folderId, record);
    },
  });
}

export function useUpdateChildFolder(wsId: WorkspaceId) {
  return useMutation({
    mutationFn: async ({ folderId, childId, fields }: { folderId: EntityId; childId: EntityId; fields: api.Fields }) => {
      requireWorkspace(wsId);
      return api.updateChildFolder(folderId, childId, fields);
    },
  });
}

export function useDeleteChildFolder(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    mutationFn: async ({ folderId, childId }: { folderId: EntityId; childId: EntityId }) => {
      requireWorkspace(wsId);
      return api.deleteChildFolder(folderId, childId);
    },
    onSuccess: (_reply, { childId }) => removeCachedFolder(cache, wsId, childId),
  });
}

export function useDuplicateChildFolder(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    mutationFn: async ({ folderId, childId, fields }: { folderId: EntityId; childId: EntityId; fields: api.Fields }) => {
      requireWorkspace(wsId);
      return api.duplicateChildFolder(folderId, childId, fields);
    },
    onSuccess: () => invalidateTree(cache, wsId),
  });
}
