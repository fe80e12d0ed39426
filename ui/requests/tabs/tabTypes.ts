/**
 * Tabs of the request editor and the little of the workspace tree they read.
 * The tree's own types live with the workspaces; these shapes are what the
 * tabs need of them, so any cached workspace tree fits.
 */
import type { EditorSubTab } from '../editors/editorSubTabs';
import type { EditorRequest, ExampleRecordInput, RequestRecordInput } from '../model/types';

export type TreeId = number | string;

export interface TabTreeExample extends ExampleRecordInput {
  id: TreeId;
  [field: string]: unknown;
}

export interface TabTreeRequest extends RequestRecordInput {
  id: TreeId;
  examples: TabTreeExample[];
  [field: string]: unknown;
}

export interface TabTreeFolder {
  id: TreeId;
  children: TabTreeFolder[];
  requests: TabTreeRequest[];
}

export interface TabTreeProject {
  id: TreeId;
  folders: TabTreeFolder[];
}

export interface TabTree {
  id: TreeId;
  projects: TabTreeProject[];
}

export type { EditorSubTab };

export interface RequestTab {
  /** Random unless given; "pending-" + ms for a new draft; "parent-" + request id for a restored hidden parent. */
  id: string;
  title: string;
  request: EditorRequest;
  /** The request as last loaded or saved. */
  baselineRequest?: EditorRequest;
  isDirty: boolean;
  /** Absent for a draft. */
  requestId?: number;
  /** Set for an example tab. */
  exampleId?: number;
  /** The folder holding the request; a draft's target folder. */
  folderId?: number;
  projectId?: number;
  /** The request's examples as last seen in the tree. */
  sourceExamples: TabTreeExample[];
  /** Kept open as the parent of example tabs, not shown in the tab bar. */
  isHidden?: boolean;
  editorSubTab?: EditorSubTab;
  /** `storedResponseJson` of the example's response as last loaded or saved. */
  baselineExampleResponse?: string | null;
  /** Raised each time the tab sync replaces `request`, so editors remount. */
  requestRevision?: number;
}

export interface PersistedTab {
  id: string;
  title: string;
  requestId?: number;
  exampleId?: number;
  folderId?: number;
  projectId?: number;
  isHidden?: boolean;
  editorSubTab?: EditorSubTab;
}

export interface PersistedTabs {
  tabs: PersistedTab[];
  activeTabId: string | null;
}

export type TreeSelection =
  | { kind: 'project'; projectId: TreeId }
  | { kind: 'folder'; folderId: TreeId }
  | { kind: 'request'; requestId: TreeId; folderId: TreeId }
  | { kind: 'example'; exampleId: TreeId; requestId: TreeId; folderId: TreeId };

/**
 * The tree lookups the tabs use, given by the page from the workspaces
 * subsystem (which sits above this one).
 */
export interface TabTreeLookups {
  /** The request with that id and the folder that holds it. */
  locateRequest(tree: TabTree | null | undefined, requestId: unknown): { request: TabTreeRequest; folderId: TreeId } | null;
  /** The project whose tree holds the folder. */
  findProjectIdOfFolder(tree: TabTree | null | undefined, folderId: unknown): TreeId | null;
}

/** A numeric id, or undefined for null, absent, NaN and blank texts. */
export function numericId(value: unknown): number | undefined {
  if (typeof value === 'number') return Number.isNaN(value) ? undefined : value;
  if (typeof value === 'string' && value.trim() !== '') {
    const number = Number(value);
    return Number.isNaN(number) ? undefined : number;
  }
  return undefined;
}

/** Ids compare as numbers: "5" and 5 are one id. */
export function sameNumericId(a: unknown, b: unknown): boolean {
  const left = numericId(a);
  return left !== undefined && left === numericId(b);
}

export const isExampleTab = (tab: RequestTab): boolean => tab.exampleId !== undefined && tab.exampleId !== null;
export const isDraftTab = (tab: RequestTab): boolean => tab.requestId === undefined || tab.requestId === null;
