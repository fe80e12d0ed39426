/**
 * What the tree actions are given by the workspace page. The tabs live in
 * the request layer, which this layer may not import, so the page hands
 * in their operations as plain callbacks.
 */
import type { QueryClient } from '@tanstack/react-query';
import type { EditorRequest } from '../../requests';
import type { EntityId, Workspace } from '../service/records';
import type { TreeSelection } from './model/treeLookups';
import type { WorkspacePageData } from '../page/useWorkspacePageData';

/** An open tab as the tree actions see it. */
export interface TreeTabRef {
  id: string;
  requestId?: EntityId | null;
  folderId?: EntityId | null;
  projectId?: EntityId | null;
  exampleId?: EntityId | null;
}

/** Where an open tab's item now sits, after a move. */
export type TreeTabPlace = Pick<TreeTabRef, 'requestId' | 'folderId'>;

export interface TreeTabsPort {
  /** The open tabs of the active workspace. */
  tabs: readonly TreeTabRef[];
  activeTab: TreeTabRef | null;
  /** The active tab's request as edited, when it shows a request. */
  activeEditorRequest: EditorRequest | null;
  /** Opens a clean tab for a request being created, and makes it active. */
  openPendingRequest(tab: { id: string; request: EditorRequest; folderId: EntityId; projectId: EntityId | null }): void;
  /**
   * Turns the pending tab into the tab of the saved request; `savedRequest`
   * is what was sent, so edits typed meanwhile stay unsaved.
   */
  setTabSaved(tabId: string, requestId: EntityId, name: string, savedRequest: EditorRequest): void;
  /**
   * Closes the tabs; when the active one closed, the last remaining visible
   * tab becomes active. Answers the active tab afterwards.
   */
  closeTabs(tabIds: readonly string[]): TreeTabRef | null;
  /** Points the given open tabs at a new place (a moved request or example). */
  moveTabs(places: ReadonlyMap<string, TreeTabPlace>): void;
  /** Opens a saved request, as a click on its row does. */
  openRequest(target: { requestId: EntityId; folderId: EntityId }): void;
}

type Mutations = Pick<
  WorkspacePageData,
  | 'createProject'
  | 'updateProject'
  | 'deleteProject'
  | 'createFolderM'
  | 'updateFolderM'
  | 'deleteFolderM'
  | 'duplicateFolderM'
  | 'createChildM'
  | 'updateChildM'
  | 'deleteChildM'
  | 'duplicateChildFolderM'
  | 'createRequestM'
  | 'updateRequestM'
  | 'deleteRequestM'
  | 'duplicateRequestM'
  | 'createExampleM'
  | 'updateExampleM'
  | 'deleteExampleM'
  | 'duplicateExampleM'
  | 'exportProjectM'
>;

export interface TreeActionsInput extends Mutations {
  activeId: EntityId | null;
  workspace: Workspace | null;
  queryClient: QueryClient;
  selection: TreeSelection | null;
  setSelection(selection: TreeSelection | null): void;
  /** Marks the keys expanded (the member's own expansion map). */
  expandKeys(keys: Record<string, true>): void;
  tabs: TreeTabsPort;
  /** Starts the answer of that tab afresh; other tabs keep theirs. */
  resetResponseState(tabId: string): void;
  openImportDialog(): void;
  /** Opens the export-done notice for a saved file. */
  showExportDone(path: string, projectName: string): void;
  reorderRequests(folderId: EntityId, ids: readonly EntityId[]): void;
}

export type NamePromptTarget =
  | { kind: 'project' }
  | { kind: 'folder'; projectId: EntityId }
  | { kind: 'childFolder'; folderId: EntityId }
  | { kind: 'example'; requestId: EntityId; folderId: EntityId; payload: Record<string, unknown> }
  | { kind: 'duplicate-request'; folderId: EntityId; requestId: EntityId }
  | { kind: 'duplicate-example'; requestId: EntityId; exampleId: EntityId; initialValue: string };

export interface NamePromptConfig {
  title: string;
  description: string;
  initialValue: string;
  placeholder: string;
  submitLabel: string;
}
