/**
 * Folder moves read from a realtime folder payload: the folder and every
 * folder nested in it, each with where the service now says it sits.
 */
import type { QueryClient } from '@tanstack/react-query';
import { isPlainObject } from '../../service/apiEnvelope';
import { serviceQueries } from '../../service/queries';
import { firstIdIn, sameId, toNumber, type EntityId } from '../../service/records';
import { findFolderParent, findProjectIdOfFolder, type FolderParent } from './treeLookups';
import { moveCachedFolder, renameCachedFolder } from './treePatchers';

/** Ids gathered from a payload's wrappers (folder, project, parent, request). */
export type PayloadMeta = Partial<
  Record<'folder_id' | 'folderId' | 'project_id' | 'projectId' | 'parent_id' | 'parentId' | 'request_id' | 'requestId', unknown>
>;

export interface FolderEntry {
  folderId: number;
  /** Absent: the payload does not say; null: the root of a project. */
  parentId?: number | null;
  projectId?: number | null;
  name?: string;
}

const NESTED_KEYS = ['children', 'subfolders', 'sub_folders'] as const;

export function readFolderEntries(record: unknown, meta: PayloadMeta = {}): FolderEntry[] {
  const entries: FolderEntry[] = [];
  const visit = (raw: unknown, fallbacks: Record<string, unknown>[], enclosing?: FolderEntry) => {
    if (!isPlainObject(raw)) return;
    const folderId = toNumber(raw.id);
    if (folderId === undefined) return;
    const entry: FolderEntry = { folderId };
    // A null found in the payload means "project root": only an absent id falls back.
    const ownParent = firstIdIn([raw, ...fallbacks], ['parent_id', 'parentId']);
    const ownProject = firstIdIn([raw, ...fallbacks], ['project_id', 'projectId']);
    const parentId = ownParent !== undefined ? ownParent : enclosing?.folderId;
    const projectId = ownProject !== undefined ? ownProject : enclosing?.projectId;
    if (parentId !== undefined) entry.parentId = parentId;
    if (projectId !== undefined) entry.projectId = projectId;
    if (typeof raw.name === 'string') entry.name = raw.name;
    entries.push(entry);
    for (const key of NESTED_KEYS) {
      const nested = raw[key];
      if (Array.isArray(nested)) for (const child of nested) visit(child, [], entry);
    }
  };
  visit(record, [meta as Record<string, unknown>]);
  return entries;
}

function sameLocation(a: FolderParent, b: FolderParent): boolean {
  if (a.kind === 'project' && b.kind === 'project') return sameId(a.projectId, b.projectId);
  if (a.kind === 'folder' && b.kind === 'folder') return sameId(a.folderId, b.folderId);
  return false;
}

/** Moves a folder where its entry says it now sits; true when it moved. */
export function applyFolderMove(cache: QueryClient, wsId: EntityId, entry: FolderEntry): boolean {
  if (entry.parentId === undefined) return false;
  const treeKey = serviceQueries.workspace(wsId).queryKey;
  const tree = cache.getQueryData(treeKey);
  if (!tree || !sameId(tree.id, wsId)) return false;
  const current = findFolderParent(tree, entry.folderId);
  const currentProject = findProjectIdOfFolder(tree, entry.folderId);
  if (!current) return false;

  let destination: FolderParent;
  if (entry.parentId === null) {
    const projectId = entry.projectId ?? currentProject;
    if (projectId === null || projectId === undefined) return false;
    destination = { kind: 'project', projectId };
  } else {
    destination = { kind: 'folder', folderId: entry.parentId };
  }
  if (sameLocation(current, destination)) return false;
  moveCachedFolder(cache, wsId, entry.folderId, destination);
  const after = findFolderParent(cache.getQueryData(treeKey), entry.folderId);
  // The move is refused when its destination is missing or inside the folder.
  if (!after || !sameLocation(after, destination)) return false;
  if (entry.name !== undefined) renameCachedFolder(cache, wsId, entry.folderId, entry.name);
  return true;
}
