/**
 * Pure lookups over a workspace tree. Search order everywhere: projects in
 * list order; in a project its root folders in order; in a folder first its
 * requests, then its children depth first. The first match wins.
 */
import { isPlainObject } from '../../service/apiEnvelope';
import {
  hasContent,
  nameText,
  sameId,
  toNumber,
  type EntityId,
  type Folder,
  type Project,
  type RequestRecord,
  type Workspace,
} from '../../service/records';

export type TreeSelection =
  | { kind: 'project'; projectId: EntityId }
  | { kind: 'folder'; folderId: EntityId }
  | { kind: 'request'; requestId: EntityId; folderId: EntityId }
  | { kind: 'example'; exampleId: EntityId; requestId: EntityId; folderId: EntityId };

export type FolderParent = { kind: 'project'; projectId: EntityId } | { kind: 'folder'; folderId: EntityId };

export type DeleteTarget =
  | { kind: 'project'; projectId: EntityId; name: string }
  | { kind: 'folder'; folderId: EntityId; parent: FolderParent; name: string }
  | { kind: 'request'; folderId: EntityId; requestId: EntityId; name: string }
  | { kind: 'example'; folderId: EntityId; requestId: EntityId; exampleId: EntityId; name: string };

/** A target of a tree action: the same ids, or the workspace itself. */
export type TreeActionTarget =
  | { type: 'workspace' }
  | { type: 'project'; projectId: EntityId }
  | { type: 'folder'; folderId: EntityId }
  | { type: 'request'; requestId: EntityId; folderId: EntityId }
  | { type: 'example'; exampleId: EntityId; requestId: EntityId; folderId: EntityId };

type Tree = Pick<Workspace, 'projects'> | null | undefined;

function* foldersDepthFirst(folders: readonly Folder[]): Generator<Folder> {
  for (const folder of folders) {
    yield folder;
    yield* foldersDepthFirst(folder.children);
  }
}

function* projectFolders(tree: Tree): Generator<{ project: Project; folder: Folder }> {
  for (const project of tree?.projects ?? []) {
    for (const folder of foldersDepthFirst(project.folders)) yield { project, folder };
  }
}

export function findRequestWithFolder(
  tree: Tree,
  requestId: unknown,
): { request: RequestRecord; folderId: EntityId } | null {
  for (const { folder } of projectFolders(tree)) {
    const request = folder.requests.find((candidate) => sameId(candidate.id, requestId));
    if (request) return { request, folderId: folder.id };
  }
  return null;
}
export const locateRequest = findRequestWithFolder;

export function findFolder(tree: Tree, folderId: unknown): Folder | null {
  for (const { folder } of projectFolders(tree)) if (sameId(folder.id, folderId)) return folder;
  return null;
}
export const locateFolder = findFolder;

export function locateProject(tree: Tree, projectId: unknown): Project | null {
  return tree?.projects.find((project) => sameId(project.id, projectId)) ?? null;
}

/** Where a folder sits: the root of a project, or inside another folder. */
export function findFolderParent(tree: Tree, folderId: unknown): FolderParent | null {
  for (const project of tree?.projects ?? []) {
    if (project.folders.some((folder) => sameId(folder.id, folderId))) return { kind: 'project', projectId: project.id };
    for (const folder of foldersDepthFirst(project.folders)) {
      if (folder.children.some((child) => sameId(child.id, folderId))) return { kind: 'folder', folderId: folder.id };
    }
  }
  return null;
}

export function findProjectIdOfFolder(tree: Tree, folderId: unknown): EntityId | null {
  for (const { project, folder } of projectFolders(tree)) if (sameId(folder.id, folderId)) return project.id;
  return null;
}

/** The folder's chain from its root folder down to itself, or null. */
function folderPath(folders: readonly Folder[], folderId: unknown): Folder[] | null {
  for (const folder of folders) {
    if (sameId(folder.id, folderId)) return [folder];
    const below = folderPath(folder.children, folderId);
    if (below) return [folder, ...below];
  }
  return null;
}

/** The expanded-row keys that reveal a folder (and a request's examples). */
export function expansionKeysForPath(tree: Tree, folderId: unknown, requestId?: unknown): Record<string, true> {
  const keys: Record<string, true> = {};
  const projectId = findProjectIdOfFolder(tree, folderId);
  const project = projectId === null ? null : locateProject(tree, projectId);
  if (!project) return keys;
  keys[`project:${project.id}`] = true;
  for (const folder of folderPath(project.folders, folderId) ?? []) keys[`folder:${folder.id}`] = true;
  if (requestId !== undefined && requestId !== null) keys[`req:${requestId}`] = true;
  return keys;
}

export interface FolderContents {
  requestIds: Set<number>;
  folderIds: Set<number>;
}

function addContents(folder: Folder, contents: FolderContents): FolderContents {
  const folderId = toNumber(folder.id);
  if (folderId !== undefined) contents.folderIds.add(folderId);
  for (const request of folder.requests) {
    const requestId = toNumber(request.id);
    if (requestId !== undefined) contents.requestIds.add(requestId);
  }
  for (const child of folder.children) addContents(child, contents);
  return contents;
}

/** Ids of the folder, every folder below it and all their requests. */
export function collectFolderContents(folder: Folder): FolderContents {
  return addContents(folder, { requestIds: new Set(), folderIds: new Set() });
}

export function collectProjectContents(tree: Tree, projectId: unknown): FolderContents {
  const contents: FolderContents = { requestIds: new Set(), folderIds: new Set() };
  for (const folder of locateProject(tree, projectId)?.folders ?? []) addContents(folder, contents);
  return contents;
}

export function treeItemKeyOf(selection: TreeSelection | null | undefined): string | null {
  if (!selection) return null;
  switch (selection.kind) {
    case 'project':
      return `project:${selection.projectId}`;
    case 'folder':
      return `folder:${selection.folderId}`;
    case 'request':
      return `request:${selection.requestId}`;
    case 'example':
      return `example:${selection.exampleId}`;
  }
}

export function deleteTargetFromSelection(tree: Tree, selection: TreeSelection | null | undefined): DeleteTarget | null {
  if (!selection) return null;
  switch (selection.kind) {
    case 'project': {
      const project = locateProject(tree, selection.projectId);
      return project ? { kind: 'project', projectId: project.id, name: nameText(project.name) } : null;
    }
    case 'folder': {
      const folder = findFolder(tree, selection.folderId);
      const parent = folder ? findFolderParent(tree, folder.id) : null;
      return folder && parent ? { kind: 'folder', folderId: folder.id, parent, name: nameText(folder.name) } : null;
    }
    case 'request': {
      const found = findRequestWithFolder(tree, selection.requestId);
      return found
        ? { kind: 'request', folderId: found.folderId, requestId: found.request.id, name: nameText(found.request.name) }
        : null;
    }
    case 'example': {
      const found = findRequestWithFolder(tree, selection.requestId);
      const example = found?.request.examples.find((candidate) => sameId(candidate.id, selection.exampleId));
      return found && example
        ? {
            kind: 'example',
            folderId: found.folderId,
            requestId: found.request.id,
            exampleId: example.id,
            name: nameText(example.name),
          }
        : null;
    }
  }
}

export function deleteTargetFromAction(tree: Tree, target: TreeActionTarget | null | undefined): DeleteTarget | null {
  if (!target || target.type === 'workspace') return null;
  const { type, ...ids } = target;
  return deleteTargetFromSelection(tree, { kind: type, ...ids } as TreeSelection);
}

const DELETE_NOUNS = { project: 'project', folder: 'folder', request: 'request', example: 'example' } as const;

export function deleteTargetLabel(target: DeleteTarget | null | undefined): string {
  return target ? `Delete ${DELETE_NOUNS[target.kind]}` : 'Delete';
}

export function deleteTargetQuestion(target: DeleteTarget | null | undefined): string | undefined {
  if (!target) return undefined;
  const tail = target.kind === 'project' ? ' and its contents?' : '?';
  return `Delete ${DELETE_NOUNS[target.kind]} "${target.name}"${tail}`;
}

/** The folder is the ancestor itself or lies somewhere inside it. */
export function isFolderWithin(tree: Tree, ancestorId: unknown, folderId: unknown): boolean {
  const ancestor = findFolder(tree, ancestorId);
  if (!ancestor) return false;
  for (const folder of foldersDepthFirst([ancestor])) if (sameId(folder.id, folderId)) return true;
  return false;
}

/** Whether a drag of `source` onto `target` is a move the tree allows. */
export function canMoveTreeItem(tree: Tree, source: TreeSelection | null, target: TreeSelection | null): boolean {
  if (!source || !target) return false;
  switch (source.kind) {
    case 'folder':
      if (target.kind === 'project') return true;
      // A request target stands for the folder that holds it.
      if (target.kind === 'folder' || target.kind === 'request') return !isFolderWithin(tree, source.folderId, target.folderId);
      return false;
    case 'request':
      return target.kind === 'folder' && !sameId(target.folderId, source.folderId);
    case 'example':
      return target.kind === 'request' && !sameId(target.requestId, source.requestId);
    default:
      return false;
  }
}

/** Both are requests of one folder, with different ids: a reorder. */
export function isSameFolderReorder(source: TreeSelection | null, target: TreeSelection | null): boolean {
  return (
    source?.kind === 'request' &&
    target?.kind === 'request' &&
    sameId(source.folderId, target.folderId) &&
    !sameId(source.requestId, target.requestId)
  );
}

/** A positive id from a number (cut to whole) or a text of digits. */
export function toPositiveId(value: unknown): number | null {
  if (typeof value === 'number') {
    if (!Number.isFinite(value) || value <= 0) return null;
    const whole = Math.trunc(value);
    return whole > 0 ? whole : null;
  }
  if (typeof value === 'string' && /^\d+$/.test(value.trim())) {
    const number = Number(value.trim());
    return number > 0 ? number : null;
  }
  return null;
}

const NO_AUTH_TYPES = new Set(['none', '', 'no_auth', 'noauth']);

function authValueHasContent(auth: unknown): boolean {
  if (auth === null || auth === undefined) return false;
  if (typeof auth === 'string') {
    if (!auth.trim()) return false;
    try {
      return authValueHasContent(JSON.parse(auth));
    } catch {
      return true;
    }
  }
  if (Array.isArray(auth)) return auth.length > 0;
  if (isPlainObject(auth)) return Object.values(auth).some(hasContent);
  return true;
}

/** Whether a record's authorisation says anything. */
export function hasAuthContent(record: { auth_type?: unknown; auth?: unknown }): boolean {
  const type = typeof record.auth_type === 'string' ? record.auth_type.toLowerCase() : 'none';
  if (NO_AUTH_TYPES.has(type)) return false;
  return authValueHasContent(record.auth);
}
