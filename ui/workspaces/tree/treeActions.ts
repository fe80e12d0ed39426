/**
 * Everything a member does to the workspace tree: which service call each
 * act makes, how the cache, the open tabs and the selection follow, and
 * the toast that reports it. `createTreeActions` reads the page's current
 * input on every call, so its handlers can stay the same functions for
 * the page's lifetime.
 */
import { FileNotSavedError, showErrorToast, showFileNotSaved, showSuccessToast, saveJsonFile } from '../../kit';
import { fromServerRequest, newRequestTab, toExamplePayload, toServerRequest } from '../../requests';
import { formatApiError } from '../service/apiEnvelope';
import { extractRecordId } from '../service/entityRecords';
import { serviceQueries, invalidateTree } from '../service/queries';
import { nameText, sameId, toNumber, type EntityId, type Workspace } from '../service/records';
import {
  collectFolderContents,
  collectProjectContents,
  deleteTargetFromAction,
  findFolder,
  findFolderParent,
  findProjectIdOfFolder,
  findRequestWithFolder,
  locateProject,
  toPositiveId,
  treeItemKeyOf,
  type FolderContents,
  type FolderParent,
  type TreeActionTarget,
  type TreeSelection,
} from './model/treeLookups';
import { moveCachedExample, moveCachedFolder, moveCachedRequest } from './model/treePatchers';
import { dispatchTreeRename } from './treeRenameEvent';
import type { NamePromptTarget, TreeActionsInput, TreeTabPlace, TreeTabRef } from './treeActionTypes';
import {
  clipboardEntryForFolder,
  clipboardEntryForRequest,
  getTreeClipboard,
  pasteTreeClipboard,
  requireCreatedId,
  setTreeClipboard,
  type PasteOperations,
  type PasteTarget,
} from './treeClipboard';

export interface TreeActionsState {
  setNamePromptTarget(target: NamePromptTarget | null): void;
  setTreeDeleteIntent(target: ReturnType<typeof deleteTargetFromAction>): void;
}

const PROJECTS_CANNOT_BE_COPIED = 'Projects cannot be copied. Copy a folder or request instead.';

function fail(error: unknown): void {
  showErrorToast(formatApiError(error));
}

/** The selection that shows the tab's item, or none. */
export function selectionOfTab(tab: TreeTabRef | null): TreeSelection | null {
  if (!tab || tab.requestId == null || tab.folderId == null) return null;
  if (tab.exampleId != null) {
    return { kind: 'example', exampleId: tab.exampleId, requestId: tab.requestId, folderId: tab.folderId };
  }
  return { kind: 'request', requestId: tab.requestId, folderId: tab.folderId };
}

/** A project name made safe as a default file name. */
export function exportFileName(projectName: string | null): string {
  const base = (projectName ?? 'project').replace(/[/\\\u0000-\u001f]+/g, '-').trim() || 'project';
  return `${base}-export.json`;
}

function inContents(contents: FolderContents, selection: TreeSelection | null): boolean {
  if (!selection) return false;
  switch (selection.kind) {
    case 'project':
      return false;
    case 'folder':
      return contents.folderIds.has(toNumber(selection.folderId) ?? NaN);
    default:
      return contents.requestIds.has(toNumber(selection.requestId) ?? NaN);
  }
}

function tabInContents(contents: FolderContents, tab: TreeTabRef): boolean {
  const requestId = toNumber(tab.requestId);
  const folderId = toNumber(tab.folderId);
  return (
    (requestId !== undefined && contents.requestIds.has(requestId)) ||
    (folderId !== undefined && contents.folderIds.has(folderId))
  );
}

export function createTreeActions(get: () => TreeActionsInput, state: TreeActionsState) {
  const cachedTree = (): Workspace | null => {
    const { queryClient, activeId } = get();
    return activeId === null ? null : (queryClient.getQueryData(serviceQueries.workspace(activeId).queryKey) ?? null);
  };

  /** Closes the tabs and lets the selection follow the active tab; clears a selection inside the removed item. */
  function closeTabsOf(matches: (tab: TreeTabRef) => boolean, removed: (selection: TreeSelection | null) => boolean) {
    const input = get();
    const ids = input.tabs.tabs.filter(matches).map((tab) => tab.id);
    if (ids.length > 0) {
      input.setSelection(selectionOfTab(input.tabs.closeTabs(ids)));
    } else if (removed(input.selection)) {
      input.setSelection(null);
    }
  }

  // Creating ------------------------------------------------------------

  function handleAddProject() {
    state.setNamePromptTarget({ kind: 'project' });
  }

  function handleAddFolderToProject(projectId: EntityId) {
    state.setNamePromptTarget({ kind: 'folder', projectId });
  }

  function handleAddChildFolder(folderId: EntityId) {
    state.setNamePromptTarget({ kind: 'childFolder', folderId });
  }

  async function handleAddRequest(folderId: EntityId) {
    const input = get();
    if (!input.workspace) return;
    const folder = findFolder(input.workspace, folderId);
    const name = folder ? nameText(folder.name) : 'New Request';
    // A reply without an id is matched only against requests that were not there before.
    const earlierIds = new Set((folder?.requests ?? []).map((request) => toNumber(request.id)));
    const tabId = `pending-${Date.now()}`;
    const request = newRequestTab(name, 'GET');
    input.tabs.openPendingRequest({
      id: tabId,
      request,
      folderId,
      projectId: findProjectIdOfFolder(input.workspace, folderId),
    });
    input.expandKeys({ [`folder:${folderId}`]: true });
    input.setSelection(null);
    input.resetResponseState(tabId);
    try {
      const reply = await input.createRequestM.mutateAsync({ folderId, record: { ...toServerRequest(request) } });
      const id = extractRecordId(reply) ?? newRequestNamed(folderId, name, earlierIds);
      if (id === null) {
        showErrorToast('Request created but ID could not be read.');
        get().tabs.closeTabs([tabId]);
        return;
      }
      get().tabs.setTabSaved(tabId, id, name, request);
    } catch (error) {
      get().tabs.closeTabs([tabId]);
      fail(error);
    }
  }

  function newRequestNamed(folderId: EntityId, name: string, earlierIds: Set<number | undefined>): number | null {
    let best: number | null = null;
    for (const request of findFolder(cachedTree(), folderId)?.requests ?? []) {
      const id = toPositiveId(request.id);
      if (id === null || earlierIds.has(id) || nameText(request.name) !== name) continue;
      if (best === null || id > best) best = id;
    }
    return best;
  }

  // Renaming ------------------------------------------------------------

  async function report(run: () => Promise<unknown>, success: string) {
    try {
      await run();
      showSuccessToast(success);
    } catch (error) {
      fail(error);
    }
  }

  function handleRenameProject(projectId: EntityId, name: string) {
    return report(() => get().updateProject.mutateAsync({ projectId, fields: { name } }), 'Project Updated');
  }

  function handleRenameFolder(folderId: EntityId, name: string) {
    const input = get();
    const parent = findFolderParent(input.workspace, folderId);
    if (!parent) return Promise.resolve();
    return report(
      () =>
        parent.kind === 'project'
          ? input.updateFolderM.mutateAsync({ projectId: parent.projectId, folderId, fields: { name } })
          : input.updateChildM.mutateAsync({ folderId: parent.folderId, childId: folderId, fields: { name } }),
      'Folder Updated',
    );
  }

  function handleRenameRequest(folderId: EntityId, requestId: EntityId, name: string) {
    return report(() => get().updateRequestM.mutateAsync({ folderId, requestId, fields: { name } }), 'Request Updated');
  }

  function handleRenameExample(requestId: EntityId, exampleId: EntityId, name: string) {
    return report(() => get().updateExampleM.mutateAsync({ requestId, exampleId, fields: { name } }), 'Example updated');
  }

  // Deleting ------------------------------------------------------------

  async function handleDeleteProject(projectId: EntityId) {
    const input = get();
    const contents = collectProjectContents(input.workspace, projectId);
    try {
      await input.deleteProject.mutateAsync(projectId);
      showSuccessToast('Project deleted');
    } catch (error) {
      return fail(error);
    }
    closeTabsOf(
      (tab) => tabInContents(contents, tab) || sameId(tab.projectId, projectId),
      (selection) =>
        (selection?.kind === 'project' && sameId(selection.projectId, projectId)) || inContents(contents, selection),
    );
  }

  async function handleDeleteFolder(folderId: EntityId, parent: FolderParent) {
    const input = get();
    const folder = findFolder(input.workspace, folderId);
    const contents = folder ? collectFolderContents(folder) : { requestIds: new Set<number>(), folderIds: new Set<number>() };
    try {
      if (parent.kind === 'project') await input.deleteFolderM.mutateAsync({ projectId: parent.projectId, folderId });
      else await input.deleteChildM.mutateAsync({ folderId: parent.folderId, childId: folderId });
      showSuccessToast('Folder deleted');
    } catch (error) {
      return fail(error);
    }
    closeTabsOf(
      (tab) => tabInContents(contents, tab),
      (selection) => (selection?.kind === 'folder' && sameId(selection.folderId, folderId)) || inContents(contents, selection),
    );
  }

  async function handleDeleteRequest(folderId: EntityId, requestId: EntityId) {
    try {
      await get().deleteRequestM.mutateAsync({ folderId, requestId });
      showSuccessToast('Request deleted');
    } catch (error) {
      return fail(error);
    }
    closeTabsOf(
      (tab) => sameId(tab.requestId, requestId),
      (selection) => (selection?.kind === 'request' || selection?.kind === 'example') && sameId(selection.requestId, requestId),
    );
  }

  async function handleDeleteExample(_folderId: EntityId, requestId: EntityId, exampleId: EntityId) {
    try {
      await get().deleteExampleM.mutateAsync({ requestId, exampleId });
      showSuccessToast('Example deleted');
    } catch (error) {
      return fail(error);
    }
    closeTabsOf(
      (tab) => sameId(tab.exampleId, exampleId),
      (selection) => selection?.kind === 'example' && sameId(selection.exampleId, exampleId),
    );
  }

  // Moving --------------------------------------------------------------

  /** After a refused move the service's tree replaces the local move. */
  function undoMove(error: unknown, restoreTabs: ReadonlyMap<string, TreeTabPlace>, selection: TreeSelection | null) {
    const input = get();
    void invalidateTree(input.queryClient, input.activeId);
    if (restoreTabs.size > 0) input.tabs.moveTabs(restoreTabs);
    input.setSelection(selection);
    fail(error);
  }

  async function moveFolder(folderId: EntityId, target: TreeSelection) {
    const input = get();
    const tree = input.workspace;
    const wsId = input.activeId;
    const parent = findFolderParent(tree, folderId);
    if (!parent || wsId === null) return;
    let parentId: EntityId | null;
    let projectId: EntityId | null;
    if (target.kind === 'project') {
      parentId = null;
      projectId = target.projectId;
      moveCachedFolder(input.queryClient, wsId, folderId, { kind: 'project', projectId });
      input.expandKeys({ [`project:${projectId}`]: true });
    } else if (target.kind === 'folder' || target.kind === 'request') {
      parentId = target.folderId;
      projectId = findProjectIdOfFolder(tree, parentId);
      if (projectId === null) return;
      moveCachedFolder(input.queryClient, wsId, folderId, { kind: 'folder', folderId: parentId });
      input.expandKeys({ [`folder:${parentId}`]: true });
    } else {
      return;
    }
    const fields = { parent_id: parentId, project_id: projectId };
    try {
      if (parent.kind === 'project') await input.updateFolderM.mutateAsync({ projectId: parent.projectId, folderId, fields });
      else await input.updateChildM.mutateAsync({ folderId: parent.folderId, childId: folderId, fields });
      showSuccessToast('Folder moved');
    } catch (error) {
      undoMove(error, new Map(), input.selection);
    }
  }

  async function moveRequest(source: Extract<TreeSelection, { kind: 'request' }>, toFolderId: EntityId) {
    const input = get();
    if (input.activeId === null) return;
    const { requestId, folderId: fromFolderId } = source;
    moveCachedRequest(input.queryClient, input.activeId, requestId, toFolderId);
    input.expandKeys({ [`folder:${toFolderId}`]: true });
    const moved = input.tabs.tabs.filter((tab) => sameId(tab.requestId, requestId));
    input.tabs.moveTabs(new Map(moved.map((tab) => [tab.id, { requestId, folderId: toFolderId }])));
    const selection = input.selection;
    if ((selection?.kind === 'request' || selection?.kind === 'example') && sameId(selection.requestId, requestId)) {
      input.setSelection({ ...selection, folderId: toFolderId });
    }
    try {
      await input.updateRequestM.mutateAsync({ folderId: fromFolderId, requestId, fields: { folder_id: toFolderId } });
      showSuccessToast('Request moved');
    } catch (error) {
      undoMove(error, new Map(moved.map((tab) => [tab.id, { requestId, folderId: tab.folderId }])), selection);
    }
  }

  async function moveExample(source: Extract<TreeSelection, { kind: 'example' }>, target: Extract<TreeSelection, { kind: 'request' }>) {
    const input = get();
    if (input.activeId === null) return;
    const { exampleId, requestId: fromRequestId } = source;
    moveCachedExample(input.queryClient, input.activeId, exampleId, fromRequestId, target.requestId);
    input.expandKeys({ [`req:${target.requestId}`]: true, [`folder:${target.folderId}`]: true });
    const moved = input.tabs.tabs.filter((tab) => sameId(tab.exampleId, exampleId));
    input.tabs.moveTabs(new Map(moved.map((tab) => [tab.id, { requestId: target.requestId, folderId: target.folderId }])));
    const selection = input.selection;
    if (selection?.kind === 'example' && sameId(selection.exampleId, exampleId)) {
      input.setSelection({ ...selection, requestId: target.requestId, folderId: target.folderId });
    }
    try {
      await input.updateExampleM.mutateAsync({ requestId: fromRequestId, exampleId, fields: { request_id: target.requestId } });
      showSuccessToast('Example moved');
    } catch (error) {
      undoMove(error, new Map(moved.map((tab) => [tab.id, { requestId: tab.requestId, folderId: tab.folderId }])), selection);
    }
  }

  /** A move the tree allowed (`canMoveTreeItem`): the cache changes first, then the call. */
  function handleMoveTreeItem(source: TreeSelection, target: TreeSelection) {
    if (source.kind === 'folder') return moveFolder(source.folderId, target);
    if (source.kind === 'request' && target.kind === 'folder') return moveRequest(source, target.folderId);
    if (source.kind === 'example' && target.kind === 'request') return moveExample(source, target);
    return Promise.resolve();
  }

  function handleReorderRequests(folderId: EntityId, ids: readonly EntityId[]) {
    get().reorderRequests(folderId, ids);
  }

  // Copy and paste ------------------------------------------------------

  function copy(target: { kind: 'project' } | { kind: 'folder'; folderId: EntityId } | { kind: 'request'; requestId: EntityId }): boolean {
    const tree = get().workspace;
    if (target.kind === 'project') {
      showErrorToast(PROJECTS_CANNOT_BE_COPIED);
      return true;
    }
    const entry =
      target.kind === 'request' ? clipboardEntryForRequest(tree, target.requestId) : clipboardEntryForFolder(tree, target.folderId);
    if (!entry) return false;
    setTreeClipboard(entry);
    showSuccessToast(entry.kind === 'request' ? 'Request copied' : 'Folder copied');
    return true;
  }

  function handleCopySelection(): boolean {
    const { workspace, selection } = get();
    if (!workspace || !selection) return false;
    if (selection.kind === 'project') return copy({ kind: 'project' });
    if (selection.kind === 'folder') return copy(selection);
    if (selection.kind === 'request') return copy(selection);
    return false;
  }

  /** Where a paste without an explicit folder or project goes. */
  function pasteTargetFromSelection(): PasteTarget {
    const { selection, tabs } = get();
    if (selection?.kind === 'folder') return { kind: 'folder', folderId: selection.folderId };
    if (selection?.kind === 'project') return { kind: 'project', projectId: selection.projectId };
    if (selection?.kind === 'request' || selection?.kind === 'example') return { kind: 'folder', folderId: selection.folderId };
    const folderId = tabs.activeTab?.folderId;
    return folderId != null ? { kind: 'folder', folderId } : { kind: 'workspace' };
  }

  function pasteOperations(): PasteOperations {
    const input = get();
    return {
      createProject: async (name, color) => requireCreatedId(await input.createProject.mutateAsync({ name, color }), 'project'),
      duplicateRootFolder: async (projectId, folderId, fields) =>
        requireCreatedId(await input.duplicateFolderM.mutateAsync({ projectId, folderId, fields }), 'folder'),
      duplicateChildFolder: async (parentFolderId, childId, fields) =>
        requireCreatedId(await input.duplicateChildFolderM.mutateAsync({ folderId: parentFolderId, childId, fields }), 'folder'),
      duplicateRequest: async (folderId, requestId, fields) =>
        requireCreatedId(await input.duplicateRequestM.mutateAsync({ folderId, requestId, fields }), 'request'),
      moveRootFolder: (projectId, folderId, fields) => input.updateFolderM.mutateAsync({ projectId, folderId, fields }),
      moveChildFolder: (parentFolderId, childId, fields) =>
        input.updateChildM.mutateAsync({ folderId: parentFolderId, childId, fields }),
    };
  }

  async function paste(target: PasteTarget | null) {
    const input = get();
    const entry = getTreeClipboard();
    if (!entry || !target || !input.workspace) {
      showErrorToast('Select a folder or project to paste into.');
      return;
    }
    try {
      await pasteTreeClipboard(entry, target, input.workspace, pasteOperations());
      showSuccessToast('Pasted');
    } catch (error) {
      fail(error);
    } finally {
      // Steps done before a failure stay done on the service; show them.
      void invalidateTree(input.queryClient, input.activeId);
    }
  }

  function handlePasteSelection(): boolean {
    if (!getTreeClipboard()) return false;
    void paste(pasteTargetFromSelection());
    return true;
  }

  // Export --------------------------------------------------------------

  async function exportProject(projectId: EntityId) {
    const input = get();
    const project = locateProject(input.workspace, projectId);
    const name = project ? nameText(project.name) : null;
    try {
      const document = await input.exportProjectM.mutateAsync(projectId);
      const saved = await saveJsonFile(exportFileName(name), document);
      if (saved.status === 'cancelled') return;
      get().showExportDone(saved.path, name ?? 'project');
      showSuccessToast('Project exported');
    } catch (error) {
      if (error instanceof FileNotSavedError) showFileNotSaved('Project not exported', error);
      else fail(error);
    }
  }

  // Context menu --------------------------------------------------------

  function openExamplePrompt(requestId: EntityId) {
    const input = get();
    const found = findRequestWithFolder(input.workspace, requestId);
    if (!found) {
      showErrorToast('Request not found.');
      return;
    }
    const showsRequest = sameId(input.tabs.activeTab?.requestId, requestId) && input.tabs.activeTab?.exampleId == null;
    if (!showsRequest) input.tabs.openRequest({ requestId: found.request.id, folderId: found.folderId });
    const editorRequest =
      showsRequest && input.tabs.activeEditorRequest ? input.tabs.activeEditorRequest : fromServerRequest(found.request);
    state.setNamePromptTarget({
      kind: 'example',
      requestId: found.request.id,
      folderId: found.folderId,
      payload: { ...toExamplePayload(editorRequest) },
    });
  }

  function firstFolderOfProject(projectId: EntityId) {
    return locateProject(get().workspace, projectId)?.folders[0] ?? null;
  }

  function handleTreeAction(action: string, target: TreeActionTarget) {
    const input = get();
    const tree = input.workspace;
    switch (action) {
      case 'copy':
        if (target.type === 'project') copy({ kind: 'project' });
        else if (target.type === 'request') copy({ kind: 'request', requestId: target.requestId });
        else if (target.type === 'folder') copy({ kind: 'folder', folderId: target.folderId });
        return;
      case 'paste':
        if (target.type === 'folder') void paste({ kind: 'folder', folderId: target.folderId });
        else if (target.type === 'project') void paste({ kind: 'project', projectId: target.projectId });
        else if (target.type === 'request') void paste({ kind: 'folder', folderId: target.folderId });
        else if (target.type === 'workspace') void paste(pasteTargetFromSelection());
        else void paste(null);
        return;
      case 'rename': {
        const key =
          target.type === 'workspace' ? null : treeItemKeyOf({ ...target, kind: target.type } as TreeSelection);
        if (key) dispatchTreeRename(key);
        return;
      }
      case 'import-collection':
        input.openImportDialog();
        return;
      case 'export-project':
        if (target.type === 'project' && input.activeId !== null) void exportProject(target.projectId);
        return;
      case 'new-project':
        handleAddProject();
        return;
      case 'new-folder':
        if (target.type === 'project') handleAddFolderToProject(target.projectId);
        else if (target.type === 'folder') handleAddChildFolder(target.folderId);
        else if (target.type === 'workspace') {
          const project = tree?.projects[0];
          if (project) handleAddFolderToProject(project.id);
          else showErrorToast('Create a project first.');
        }
        return;
      case 'new-request':
        if (target.type === 'folder') void handleAddRequest(target.folderId);
        else if (target.type === 'project') {
          const folder = firstFolderOfProject(target.projectId);
          if (folder) void handleAddRequest(folder.id);
          else showErrorToast('Add a folder to this project first.');
        } else if (target.type === 'workspace') {
          const project = tree?.projects[0];
          const folder = project ? firstFolderOfProject(project.id) : null;
          if (folder) void handleAddRequest(folder.id);
          else showErrorToast('Create a project and folder first.');
        }
        return;
      case 'new-example':
        if (target.type === 'request') openExamplePrompt(target.requestId);
        else if (target.type === 'folder') {
          const first = findFolder(tree, target.folderId)?.requests[0];
          if (first) openExamplePrompt(first.id);
          else showErrorToast('Add a request in this folder first.');
        }
        return;
      case 'duplicate':
        if (target.type === 'request') {
          state.setNamePromptTarget({ kind: 'duplicate-request', folderId: target.folderId, requestId: target.requestId });
        } else if (target.type === 'example') {
          const example = findRequestWithFolder(tree, target.requestId)?.request.examples.find((candidate) =>
            sameId(candidate.id, target.exampleId),
          );
          if (example) {
            state.setNamePromptTarget({
              kind: 'duplicate-example',
              requestId: target.requestId,
              exampleId: target.exampleId,
              initialValue: `${nameText(example.name)} (copy)`,
            });
          }
        }
        return;
      case 'delete':
        state.setTreeDeleteIntent(deleteTargetFromAction(tree, target));
        return;
    }
  }

  return {
    handleAddProject,
    handleAddFolderToProject,
    handleAddChildFolder,
    handleAddRequest,
    handleRenameProject,
    handleRenameFolder,
    handleRenameRequest,
    handleRenameExample,
    handleDeleteProject,
    handleDeleteFolder,
    handleDeleteRequest,
    handleDeleteExample,
    handleMoveTreeItem,
    handleReorderRequests,
    handleTreeAction,
    handleCopySelection,
    handlePasteSelection,
  };
}

export type TreeActionHandlers = ReturnType<typeof createTreeActions>;
