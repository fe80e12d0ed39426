/**
 * Everything the workspace page needs about the active workspace: its tree
 * the request reorder controller and every tree mutation bound to it.
 */
import { useQueryClient } from '@tanstack/react-query';
import { useMemo } from 'react';
import { useNavigate } from 'react-router';
import { useAppTheme } from '../../kit';
import { useTabServerSync } from '../../requests';
import { useCreateExample, useDeleteExample, useDuplicateExample, useUpdateExample } from '../mutations/exampleMutations';
import {
  useCreateChildFolder,
  useCreateRootFolder,
  useDeleteChildFolder,
  useDeleteRootFolder,
  useDuplicateChildFolder,
  useDuplicateRootFolder,
  useUpdateChildFolder,
  useUpdateRootFolder,
} from '../mutations/folderMutations';
import { useExampleDetail, useWorkspaceDetail } from '../service/queries';
import { sameId } from '../service/records';
import { createTabServices } from './tabServices';
import { useCreateRequest, useDeleteRequest, useDuplicateRequest, useUpdateRequest } from '../mutations/requestMutations';
import { useWorkspaceChannelSync } from '../realtime';
import { useRequestReorder } from '../tree/useRequestReorder';
import { useActiveWorkspace } from './useActiveWorkspace';
import { useCreateProject, useDeleteProject, useExportProject, useUpdateProject } from '../mutations/workspaceMutations';

export function useWorkspacePageData() {
  const navigate = useNavigate();
  const { resolvedTheme } = useAppTheme();
  const queryClient = useQueryClient();
  const { activeId, active } = useActiveWorkspace();
  const detail = useWorkspaceDetail(activeId);
  const tree = detail.data ?? null;
  const workspaceIdMatches = tree !== null && activeId !== null && sameId(tree.id, activeId);
  const workspace = workspaceIdMatches ? tree : null;
  useWorkspaceChannelSync(activeId, { enabled: workspaceIdMatches });
  const tabServices = useMemo(() => createTabServices(queryClient), [queryClient]);
  useTabServerSync(activeId, workspace, detail.dataUpdatedAt, tabServices);
  const { reorderRequests, isSavingFolder } = useRequestReorder(activeId);

  return {
    navigate,
    activeId,
    activeWorkspaceMeta: active,
    resolvedTheme,
    workspace,
    workspaceIdMatches,
    dataUpdatedAt: detail.dataUpdatedAt,
    isWorkspaceDetailLoading: activeId !== null && detail.isPending && !workspaceIdMatches,
    isError: detail.isError,
    error: detail.error,
    isFetching: detail.isFetching,
    refetch: detail.refetch,
    reorderRequests,
    isSavingFolder,
    canReorderTree: true,
    queryClient,
    createProject: useCreateProject(activeId),
    updateProject: useUpdateProject(activeId),
    deleteProject: useDeleteProject(activeId),
    createFolderM: useCreateRootFolder(activeId),
    updateFolderM: useUpdateRootFolder(activeId),
    deleteFolderM: useDeleteRootFolder(activeId),
    duplicateFolderM: useDuplicateRootFolder(activeId),
    createChildM: useCreateChildFolder(activeId),
    updateChildM: useUpdateChildFolder(activeId),
    deleteChildM: useDeleteChildFolder(activeId),
    duplicateChildFolderM: useDuplicateChildFolder(activeId),
    createRequestM: useCreateRequest(activeId),
    updateRequestM: useUpdateRequest(activeId),
    deleteRequestM: useDeleteRequest(activeId),
    duplicateRequestM: useDuplicateRequest(activeId),
    createExampleM: useCreateExample(activeId),
    updateExampleM: useUpdateExample(activeId),
    deleteExampleM: useDeleteExample(activeId),
    duplicateExampleM: useDuplicateExample(activeId),
    exportProjectM: useExportProject(activeId),
    useExampleDetail,
    tabServices,
  };
}

export type WorkspacePageData = ReturnType<typeof useWorkspacePageData>;
