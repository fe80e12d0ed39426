/**
 * The workspace page's state: the page data and the controllers that other
 * parts build, joined and wired to each other. It keeps no server data of
 * its own.
 */
import { useCallback, useMemo, useRef } from 'react';
import {
  isExampleTab,
  useRequestTabsStore,
  useSendSaveController,
  useTabsController,
  type SaveAsExampleTarget,
} from '../../requests';
import {
  locateRequest,
  findProjectIdOfFolder,
  normalizeExample,
  resolveActiveExample,
  useEnvironmentManager,
  useEnvironmentVariableService,
  useTreeActions,
  useWorkspacePageData,
  type NamePromptTarget,
} from '../../workspaces';
import { showAccessEnded } from './accessEnded';
import { choosePageBody } from './pageBody';
import { createSaveServices, createTreeTabsPort } from './pagePorts';

export function useWorkspacePageState() {
  const data = useWorkspacePageData();
  const { workspace, queryClient } = data;

  // The controllers call each other's setters before those exist; the
  // references are filled once the receiving controller has been made.
  const setEnvironmentsTabActiveRef = useRef<(active: boolean) => void>(() => {});
  const setNamePromptTargetRef = useRef<(target: NamePromptTarget) => void>(() => {});
  const resetOnWorkspaceChangeRef = useRef<() => void>(() => {});

  const useExampleDetail = data.useExampleDetail;
  const tabs = useTabsController({
    activeId: data.activeId,
    workspace,
    services: data.tabServices,
    useExampleDetail: (requestId, exampleId, enabled) =>
      useExampleDetail(requestId as number | undefined, exampleId as number | undefined, enabled),
    onWorkspaceChange: useCallback(() => resetOnWorkspaceChangeRef.current(), []),
    setEnvironmentsTabActive: useCallback((active: boolean) => setEnvironmentsTabActiveRef.current(active), []),
  });

  const variableService = useEnvironmentVariableService(data.activeId, tabs.currentProjectIdForEnvironments ?? null);
  const environments = useEnvironmentManager({
    activeId: data.activeId,
    workspace,
    workspaceIdMatches: data.workspaceIdMatches,
    dataUpdatedAt: data.dataUpdatedAt,
    currentProjectIdForEnvironments: tabs.currentProjectIdForEnvironments,
    service: variableService,
  });
  setEnvironmentsTabActiveRef.current = environments.setEnvironmentsTabActive;

  const activeTab = tabs.activeTabForCurrentProject;
  const activeTabRef = useRef(activeTab);
  activeTabRef.current = activeTab;
  const activeExample = useMemo(() => {
    if (!activeTab || !isExampleTab(activeTab)) return null;
    const located = workspace ? locateRequest(workspace, activeTab.requestId) : null;
    const detail = tabs.exampleDetailQuery.data;
    return resolveActiveExample(
      {
        treeExamples: located?.request.examples ?? activeTab.sourceExamples.map((example) => normalizeExample(example)),
        detail: detail === undefined ? undefined : normalizeExample(detail),
      },
      activeTab.exampleId,
    );
  }, [activeTab, workspace, tabs.exampleDetailQuery.data]);

  const saveServices = useMemo(() => createSaveServices(data, queryClient), [data, queryClient]);
  const send = useSendSaveController({
    envs: environments.envs,
    activeTabForCurrentProject: activeTab,
    activeExample,
    selectionKindRef: tabs.selectionKindRef,
    setSelection: tabs.setSelection,
    services: saveServices,
    environmentManager: {
      isActive: environments.environmentsOpen && environments.environmentsTabActive,
      save: () => void environments.saveEnvironments(),
    },
    setNamePromptTarget: useCallback((target: SaveAsExampleTarget) => {
      const folderId = activeTabRef.current?.folderId;
      if (folderId === undefined) return;
      setNamePromptTargetRef.current({ kind: 'example', requestId: target.requestId, folderId, payload: { ...target.payload } });
    }, []),
  });

  resetOnWorkspaceChangeRef.current = () => {
    environments.resetEnvironmentsState();
    send.resetSendState();
  };

  const { setExpanded, setImportOpen, setExportDoneOpen, setExportDonePath, setExportDoneProjectName } = tabs;
  const tree = useTreeActions({
    activeId: data.activeId,
    workspace,
    queryClient,
    selection: tabs.selection,
    setSelection: tabs.setSelection,
    expandKeys: useCallback((keys: Record<string, true>) => setExpanded((current) => ({ ...current, ...keys })), [setExpanded]),
    tabs: createTreeTabsPort(useRequestTabsStore, tabs),
    resetResponseState: send.resetTabResponse,
    openImportDialog: useCallback(() => setImportOpen(true), [setImportOpen]),
    showExportDone: useCallback(
      (path: string, projectName: string) => {
        setExportDonePath(path);
        setExportDoneProjectName(projectName);
        setExportDoneOpen(true);
      },
      [setExportDoneOpen, setExportDonePath, setExportDoneProjectName],
    ),
    reorderRequests: data.reorderRequests,
    createProject: data.createProject,
    updateProject: data.updateProject,
    deleteProject: data.deleteProject,
    createFolderM: data.createFolderM,
    updateFolderM: data.updateFolderM,
    deleteFolderM: data.deleteFolderM,
    duplicateFolderM: data.duplicateFolderM,
    createChildM: data.createChildM,
    updateChildM: data.updateChildM,
    deleteChildM: data.deleteChildM,
    duplicateChildFolderM: data.duplicateChildFolderM,
    createRequestM: data.createRequestM,
    updateRequestM: data.updateRequestM,
    deleteRequestM: data.deleteRequestM,
    duplicateRequestM: data.duplicateRequestM,
    createExampleM: data.createExampleM,
    updateExampleM: data.updateExampleM,
    deleteExampleM: data.deleteExampleM,
    duplicateExampleM: data.duplicateExampleM,
    exportProjectM: data.exportProjectM,
  });
  setNamePromptTargetRef.current = tree.setNamePromptTarget;

  const historyPrefix = activeTab ? `tab:${activeTab.id}:v${activeTab.requestRevision ?? 0}` : undefined;
  const selectedFolderId = tabs.selection?.kind === 'folder' ? tabs.selection.folderId : null;

  return {
    data,
    tabs,
    send,
    tree,
    environments,
    variableService,
    activeTab,
    activeExample,
    historyPrefix,
    urlHistoryKey: historyPrefix ? `${historyPrefix}:url` : undefined,
    workspaceName: data.activeWorkspaceMeta?.name ?? null,
    /** The folder "New request" adds to: the selection, when it is a folder of the tree. */
    newRequestFolderId:
      selectedFolderId !== null && workspace && findProjectIdOfFolder(workspace, selectedFolderId) !== null ? selectedFolderId : null,
    isSaving: data.updateRequestM.isPending || data.createRequestM.isPending || data.updateExampleM.isPending,
    body: choosePageBody({
      environmentsOpen: environments.environmentsOpen,
      environmentsTabActive: environments.environmentsTabActive,
      activeId: data.activeId,
      isTreeLoading: data.isWorkspaceDetailLoading,
      hasEditorRequest: tabs.editorRequest !== null,
      selection: tabs.selection,
      workspace,
    }),
    accessEnded: showAccessEnded({
      activeId: data.activeId,
      isError: data.isError,
      isTreeLoading: data.isWorkspaceDetailLoading,
      error: data.error,
      hasCachedTree: workspace !== null,
    }),
  };
}

export type WorkspacePageState = ReturnType<typeof useWorkspacePageState>;
