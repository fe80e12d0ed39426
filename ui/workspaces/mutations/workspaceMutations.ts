/** Mutations of workspaces and projects, including import and export. */
import { useMutation, useQueryClient } from '@tanstack/react-query';
import { requireWorkspace } from './mutationSupport';
import { serviceQueries, invalidateTree } from '../service/queries';
import type { EntityId } from '../service/records';
import * as api from '../service/workspaceApi';

export function useCreateWorkspace() {
  const cache = useQueryClient();
  return useMutation({
    mutationFn: ({ name }: { name: string }) => api.createWorkspace({ name }),
    onSuccess: () => cache.invalidateQueries({ queryKey: serviceQueries.workspaces().queryKey }),
  });
}

export function useUpdateWorkspace() {
  const cache = useQueryClient();
  return useMutation({
    mutationFn: ({ id, fields }: { id: EntityId; fields: api.Fields }) => api.updateWorkspace(id, fields),
    onSuccess: () => cache.invalidateQueries({ queryKey: serviceQueries.workspaces().queryKey }),
  });
}

export function useDeleteWorkspace() {
  const cache = useQueryClient();
  return useMutation({
    mutationFn: (id: EntityId) => api.deleteWorkspace(id),
    onSuccess: () => cache.invalidateQueries({ queryKey: serviceQueries.workspaces().queryKey }),
  });
}

export function useCreateProject(wsId: EntityId | null | undefined) {
  return useMutation({
    mutationFn: async ({ name, color }: { name: string; color?: unknown }) =>
      api.createProject(requireWorkspace(wsId), { name, color }),
  });
}

export function useUpdateProject(wsId: EntityId | null | undefined) {
  return useMutation({
    mutationFn: async ({ projectId, fields }: { projectId: EntityId; fields: api.Fields }) =>
      api.updateProject(requireWorkspace(wsId), projectId, fields),
  });
}

export function useDeleteProject(wsId: EntityId | null | undefined) {
  return useMutation({
    mutationFn: async (projectId: EntityId) => api.deleteProject(requireWorkspace(wsId), projectId),
  });
}

/** Answers the project's export document, which the caller saves whole. */
export function useExportProject(wsId: EntityId | null | undefined) {
  return useMutation({
    mutationFn: async (projectId: EntityId) => api.exportProject(requireWorkspace(wsId), projectId),
  });
}

export function useImportCollection(wsId: EntityId | null | undefined) {
  const cache = useQueryClient();
  return useMutation({
    mutationFn: async (collectionJson: Blob) => api.importCollection(requireWorkspace(wsId), collectionJson),
    // The service announces the import before it replies, so a tree download under way now was started
    // by that announcement and already holds the new project: one download of it is enough.
    onSuccess: () => invalidateTree(cache, wsId, { cancelRefetch: false }),
  });
}
