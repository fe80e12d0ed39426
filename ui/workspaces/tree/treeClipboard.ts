/**
 * The workspace tree's own copy buffer (apart from the system clipboard):
 * a reference to one copied request or folder, and the paste that asks the
 * service to duplicate it at a target.
 */
import { extractRecordId } from '../service/entityRecords';
import { nameText, sameId, type EntityId, type Folder, type Workspace } from '../service/records';
import { findFolder, findFolderParent, findProjectIdOfFolder, type FolderParent } from './model/treeLookups';

export type TreeClipboardEntry =
  | { kind: 'request'; sourceFolderId: EntityId; requestId: EntityId }
  | { kind: 'folder'; folderId: EntityId; parent: FolderParent };

export type PasteTarget =
  | { kind: 'folder'; folderId: EntityId }
  | { kind: 'project'; projectId: EntityId }
  | { kind: 'workspace' };

type Body = Record<string, unknown>;

/** The service calls a paste makes; each create or duplicate answers the new id. */
export interface PasteOperations {
  createProject(name: string, color: string): Promise<EntityId>;
  duplicateRootFolder(projectId: EntityId, folderId: EntityId, body: Body): Promise<EntityId>;
  duplicateChildFolder(parentFolderId: EntityId, folderId: EntityId, body: Body): Promise<EntityId>;
  duplicateRequest(folderId: EntityId, requestId: EntityId, body: Body): Promise<EntityId>;
  moveRootFolder(projectId: EntityId, folderId: EntityId, body: Body): Promise<unknown>;
  moveChildFolder(parentFolderId: EntityId, folderId: EntityId, body: Body): Promise<unknown>;
}

let entry: TreeClipboardEntry | null = null;
const listeners = new Set<() => void>();

export function getTreeClipboard(): TreeClipboardEntry | null {
  return entry;
}

export function hasTreeClipboard(): boolean {
  return entry !== null;
}

export function setTreeClipboard(next: TreeClipboardEntry): void {
  entry = next;
  for (const listener of [...listeners]) listener();
}

export function subscribeTreeClipboard(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

type Tree = Pick<Workspace, 'projects'> | null | undefined;

function* foldersInOrder(folders: readonly Folder[]): Generator<Folder> {
  for (const folder of folders) {
    yield folder;
    yield* foldersInOrder(folder.children);
  }
}

export function clipboardEntryForRequest(tree: Tree, requestId: unknown): TreeClipboardEntry | null {
  for (const project of tree?.projects ?? []) {
    for (const folder of foldersInOrder(project.folders)) {
      const request = folder.requests.find((candidate) => sameId(candidate.id, requestId));
      if (request) return { kind: 'request', sourceFolderId: folder.id, requestId: request.id };
    }
  }
  return null;
}

export function clipboardEntryForFolder(tree: Tree, folderId: unknown): TreeClipboardEntry | null {
  const folder = findFolder(tree, folderId);
  const parent = folder ? findFolderParent(tree, folder.id) : null;
  return folder && parent ? { kind: 'folder', folderId: folder.id, parent } : null;
}

const FALLBACK_PROJECT_COLOR = '#ff6c37';

/** The accent colour every project created here gets. */
export function defaultProjectColor(): string {
  if (typeof document === 'undefined') return FALLBACK_PROJECT_COLOR;
  const value = getComputedStyle(document.documentElement).getPropertyValue('--vq-orange').trim();
  return value || FALLBACK_PROJECT_COLOR;
}

/** The id a create or duplicate reply carries, or the paste's failure. */
export function requireCreatedId(reply: unknown, noun: 'project' | 'folder' | 'request'): EntityId {
  const id = extractRecordId(reply);
  if (id === null) throw new Error(`Could not read created ${noun} id`);
  return id;
}

function duplicateFolder(
  copied: Extract<TreeClipboardEntry, { kind: 'folder' }>,
  parentId: EntityId | null,
  operations: PasteOperations,
): Promise<EntityId> {
  const body = { parent_id: parentId };
  return copied.parent.kind === 'project'
    ? operations.duplicateRootFolder(copied.parent.projectId, copied.folderId, body)
    : operations.duplicateChildFolder(copied.parent.folderId, copied.folderId, body);
}

/** Moves the copy, which sits beside the copied folder, so it is addressed like it. */
function moveCopy(
  copied: Extract<TreeClipboardEntry, { kind: 'folder' }>,
  copyId: EntityId,
  body: Body,
  operations: PasteOperations,
): Promise<unknown> {
  return copied.parent.kind === 'project'
    ? operations.moveRootFolder(copied.parent.projectId, copyId, body)
    : operations.moveChildFolder(copied.parent.folderId, copyId, body);
}

/**
 * Pastes the entry at the target, one service call after the other. A
 * folder going to another project is first duplicated beside itself and
 * then moved, since the service duplicates within a project.
 */
export async function pasteTreeClipboard(
  copied: TreeClipboardEntry,
  target: PasteTarget,
  tree: Tree,
  operations: PasteOperations,
  projectColor: () => string = defaultProjectColor,
): Promise<void> {
  if (copied.kind === 'request') {
    if (target.kind !== 'folder') throw new Error('Select a folder to paste a request.');
    await operations.duplicateRequest(copied.sourceFolderId, copied.requestId, { folder_id: target.folderId });
    return;
  }

  const sourceProject =
    copied.parent.kind === 'project' ? copied.parent.projectId : findProjectIdOfFolder(tree, copied.folderId);
  const parentId = target.kind === 'folder' ? target.folderId : null;
  let targetProject: EntityId | null;
  if (target.kind === 'workspace') {
    const name = findFolder(tree, copied.folderId)?.name;
    targetProject = await operations.createProject(name ? nameText(name) : 'Pasted folder', projectColor());
  } else {
    targetProject = target.kind === 'project' ? target.projectId : findProjectIdOfFolder(tree, target.folderId);
  }

  if (sourceProject === null || targetProject === null || sameId(sourceProject, targetProject)) {
    await duplicateFolder(copied, parentId, operations);
    return;
  }
  const besideSource = copied.parent.kind === 'folder' ? copied.parent.folderId : null;
  const copyId = await duplicateFolder(copied, besideSource, operations);
  await moveCopy(copied, copyId, { parent_id: parentId, project_id: targetProject }, operations);
}
