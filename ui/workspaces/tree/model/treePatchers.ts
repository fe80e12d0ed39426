/**
 * Patchers of the cached workspace tree (["workspace", id]). Each rewrites
 * the tree without mutating it, then reads the whole result again so ids,
 * request order and defaults stay valid. A tree that is not cached, or is
 * cached for another workspace id, is left alone.
 */
import type { QueryClient } from '@tanstack/react-query';
import { keepCommentedJson } from '../../../kit';
import { isPlainObject } from '../../service/apiEnvelope';
import { mergeExample } from './exampleMerge';
import { serviceQueries } from '../../service/queries';
import {
  normalizeExample,
  normalizeFolder,
  normalizeRequest,
  normalizeWorkspace,
  sameId,
  sortRequests,
  toNumber,
  type EntityId,
  type EnvironmentVariable,
  type Folder,
  type Project,
  type RequestRecord,
  type Workspace,
  type WorkspaceList,
} from '../../service/records';
import { findFolder, findRequestWithFolder, hasAuthContent, type FolderParent } from './treeLookups';

type RawRecord = Record<string, unknown>;

export function patchWorkspaceTree(
  cache: QueryClient,
  wsId: EntityId,
  change: (tree: Workspace) => Workspace,
): void {
  cache.setQueryData(serviceQueries.workspace(wsId).queryKey, (tree) => {
    if (!tree || !sameId(tree.id, wsId)) return tree;
    return normalizeWorkspace(change(tree)) ?? tree;
  });
}

// Immutable rewrites of folder lists. Each gives back the very list (and
// node) it was handed when nothing in it changed, so unchanged branches keep
// their identity through a patch.

/** The list mapped, or the list itself when every item came back unchanged. */
function mapKeeping<T>(list: readonly T[], update: (item: T) => T): T[] {
  let changed = false;
  const next = list.map((item) => {
    const updated = update(item);
    if (updated !== item) changed = true;
    return updated;
  });
  return changed ? next : (list as T[]);
}

function mapFolder(folders: readonly Folder[], folderId: unknown, update: (folder: Folder) => Folder): Folder[] {
  return mapKeeping(folders, (folder) => {
    if (sameId(folder.id, folderId)) return update(folder);
    const children = mapFolder(folder.children, folderId, update);
    return children === folder.children ? folder : { ...folder, children };
  });
}

function mapFolderInTree(tree: Workspace, folderId: unknown, update: (folder: Folder) => Folder): Workspace {
  const projects = mapKeeping(tree.projects, (project) => {
    const folders = mapFolder(project.folders, folderId, update);
    return folders === project.folders ? project : { ...project, folders };
  });
  return projects === tree.projects ? tree : { ...tree, projects };
}

function withoutFolder(folders: readonly Folder[], folderId: unknown): Folder[] {
  const kept = folders.filter((folder) => !sameId(folder.id, folderId));
  const list = kept.length === folders.length ? folders : kept;
  return mapKeeping(list, (folder) => {
    const children = withoutFolder(folder.children, folderId);
    return children === folder.children ? folder : { ...folder, children };
  });
}

function mapRequest(tree: Workspace, requestId: unknown, update: (request: RequestRecord) => RequestRecord): Workspace {
  const found = findRequestWithFolder(tree, requestId);
  if (!found) return tree;
  return mapFolderInTree(tree, found.folderId, (folder) => ({
    ...folder,
    requests: folder.requests.map((request) => (sameId(request.id, requestId) ? update(request) : request)),
  }));
}

/** Merges `record` over the list entry with its id, or appends it. */
function upsertById<T extends { id: EntityId }>(list: readonly T[], record: T, merge: (old: T, record: T) => T): T[] {
  const index = list.findIndex((entry) => sameId(entry.id, record.id));
  if (index < 0) return [...list, record];
  return list.map((entry, at) => (at === index ? merge(entry, record) : entry));
}

const overlay = <T,>(old: T, record: T): T => ({ ...old, ...record });

function asRecord(record: unknown): RawRecord {
  return isPlainObject(record) ? record : {};
}

// Pure tree changes, shared by the cache patchers ----------------------

function upsertRequestIn(tree: Workspace, folderId: unknown, record: unknown): Workspace {
  const request = normalizeRequest(record);
  return mapFolderInTree(tree, folderId, (folder) => ({
    ...folder,
    requests: sortRequests(upsertById(folder.requests, request, overlay)),
  }));
}

function upsertFolderAmong(folders: readonly Folder[], record: unknown): Folder[] {
  const raw = asRecord(record);
  const index = folders.findIndex((folder) => sameId(folder.id, raw.id));
  if (index < 0) return [...folders, normalizeFolder(raw)];
  return folders.map((folder, at) => (at === index ? normalizeFolder({ ...folder, ...raw }) : folder));
}

function upsertRootFolderIn(tree: Workspace, projectId: unknown, record: unknown): Workspace {
  return {
    ...tree,
    projects: tree.projects.map((project) =>
      sameId(project.id, projectId) ? { ...project, folders: upsertFolderAmong(project.folders, record) } : project,
    ),
  };
}

function upsertChildFolderIn(tree: Workspace, parentFolderId: unknown, record: unknown): Workspace {
  return mapFolderInTree(tree, parentFolderId, (folder) => ({
    ...folder,
    children: upsertFolderAmong(folder.children, record),
  }));
}

function removeFolderFrom(tree: Workspace, folderId: unknown): Workspace {
  const projects = mapKeeping(tree.projects, (project) => {
    const folders = withoutFolder(project.folders, folderId);
    return folders === project.folders ? project : { ...project, folders };
  });
  return projects === tree.projects ? tree : { ...tree, projects };
}

function removeRequestFrom(tree: Workspace, folderId: unknown, requestId: unknown): Workspace {
  return mapFolderInTree(tree, folderId, (folder) => ({
    ...folder,
    requests: folder.requests.filter((request) => !sameId(request.id, requestId)),
  }));
}

function hasDestination(tree: Workspace, destination: FolderParent): boolean {
  return destination.kind === 'project'
    ? tree.projects.some((project) => sameId(project.id, destination.projectId))
    : findFolder(tree, destination.folderId) !== null;
}

function moveFolderIn(tree: Workspace, folderId: unknown, destination: FolderParent): Workspace {
  const folder = findFolder(tree, folderId);
  if (!folder) return tree;
  const without = removeFolderFrom(tree, folderId);
  // A destination inside the moved folder would drop the folder for good.
  if (!hasDestination(without, destination)) return tree;
  return destination.kind === 'project'
    ? upsertRootFolderIn(without, destination.projectId, folder)
    : upsertChildFolderIn(without, destination.folderId, folder);
}

function moveRequestIn(tree: Workspace, requestId: unknown, toFolderId: unknown): Workspace {
  const found = findRequestWithFolder(tree, requestId);
  if (!found || !findFolder(tree, toFolderId)) return tree;
  const without = removeRequestFrom(tree, found.folderId, requestId);
  return upsertRequestIn(without, toFolderId, { ...found.request, folder_id: toNumber(toFolderId) ?? toFolderId });
}

// Cache patchers -------------------------------------------------------

export function upsertCachedRequest(cache: QueryClient, wsId: EntityId, folderId: EntityId, record: unknown): void {
  patchWorkspaceTree(cache, wsId, (tree) => upsertRequestIn(tree, folderId, record));
}

export function upsertRootFolder(cache: QueryClient, wsId: EntityId, projectId: EntityId, record: unknown): void {
  patchWorkspaceTree(cache, wsId, (tree) => upsertRootFolderIn(tree, projectId, record));
}

export function upsertChildFolder(cache: QueryClient, wsId: EntityId, parentFolderId: EntityId, record: unknown): void {
  patchWorkspaceTree(cache, wsId, (tree) => upsertChildFolderIn(tree, parentFolderId, record));
}

export function removeCachedFolder(cache: QueryClient, wsId: EntityId, folderId: EntityId): void {
  patchWorkspaceTree(cache, wsId, (tree) => removeFolderFrom(tree, folderId));
}

export function removeCachedRequest(cache: QueryClient, wsId: EntityId, folderId: EntityId, requestId: EntityId): void {
  patchWorkspaceTree(cache, wsId, (tree) => removeRequestFrom(tree, folderId, requestId));
}

export function removeCachedExample(cache: QueryClient, wsId: EntityId, requestId: EntityId, exampleId: EntityId): void {
  patchWorkspaceTree(cache, wsId, (tree) =>
    mapRequest(tree, requestId, (request) => ({
      ...request,
      examples: request.examples.filter((example) => !sameId(example.id, exampleId)),
    })),
  );
}

export function upsertCachedExample(cache: QueryClient, wsId: EntityId, requestId: EntityId, record: unknown): void {
  const example = normalizeExample(record);
  patchWorkspaceTree(cache, wsId, (tree) =>
    mapRequest(tree, requestId, (request) => ({
      ...request,
      examples: upsertById(request.examples, example, (old) => mergeExample(old, record)),
    })),
  );
}

export function moveCachedFolder(cache: QueryClient, wsId: EntityId, folderId: EntityId, destination: FolderParent): void {
  patchWorkspaceTree(cache, wsId, (tree) => moveFolderIn(tree, folderId, destination));
}

export function moveCachedRequest(cache: QueryClient, wsId: EntityId, requestId: EntityId, toFolderId: EntityId): void {
  patchWorkspaceTree(cache, wsId, (tree) => moveRequestIn(tree, requestId, toFolderId));
}

export function moveCachedExample(
  cache: QueryClient,
  wsId: EntityId,
  exampleId: EntityId,
  fromRequestId: EntityId,
  toRequestId: EntityId,
): void {
  patchWorkspaceTree(cache, wsId, (tree) => {
    const example = findRequestWithFolder(tree, fromRequestId)?.request.examples.find((candidate) =>
      sameId(candidate.id, exampleId),
    );
    if (!example || !findRequestWithFolder(tree, toRequestId)) return tree;
    const without = mapRequest(tree, fromRequestId, (request) => ({
      ...request,
      examples: request.examples.filter((candidate) => !sameId(candidate.id, exampleId)),
    }));
    return mapRequest(without, toRequestId, (request) => ({ ...request, examples: [...request.examples, example] }));
  });
}

/**
 * Puts the named requests first, in the given order, the others after them
 * in their previous order. Returns the previous order so a caller can put it
 * back; nothing when the folder is not in the tree.
 */
export function applyRequestOrder(
  cache: QueryClient,
  wsId: EntityId,
  folderId: EntityId,
  orderedIds: readonly EntityId[],
): number[] | undefined {
  let previous: number[] | undefined;
  patchWorkspaceTree(cache, wsId, (tree) => {
    const folder = findFolder(tree, folderId);
    if (!folder) return tree;
    const current = sortRequests(folder.requests);
    previous = current.map((request) => toNumber(request.id) ?? 0);
    const placed: RequestRecord[] = [];
    for (const id of orderedIds) {
      const request = current.find((candidate) => sameId(candidate.id, id));
      if (request && !placed.includes(request)) placed.push(request);
    }
    const rest = current.filter((request) => !placed.includes(request));
    const requests = [...placed, ...rest].map((request, order) => ({ ...request, order }));
    return mapFolderInTree(tree, folderId, (target) => ({ ...target, requests }));
  });
  return previous;
}

const CLEARED_AUTH_TYPES = new Set(['', 'none', 'no_auth', 'noauth', 'null']);

function clearsAuth(authType: unknown): boolean {
  return authType === null || (typeof authType === 'string' && CLEARED_AUTH_TYPES.has(authType.trim().toLowerCase()));
}

/** One request's new fields over its old ones, keeping what the record leaves unsaid. */
function mergeRequestUpdate(old: RequestRecord, raw: RawRecord): RequestRecord {
  const merged: RawRecord = { ...old, ...raw };
  merged.examples = Array.isArray(raw.examples) && raw.examples.length > 0 ? raw.examples : old.examples;
  merged.body = 'body' in raw ? keepCommentedJson(old.body, raw.body) : old.body;
  if (clearsAuth(raw.auth_type)) {
    Object.assign(merged, { auth_type: null, auth: null, auth_send: null });
  } else if (!hasAuthContent(raw) && hasAuthContent(old)) {
    Object.assign(merged, { auth_type: old.auth_type, auth: old.auth, auth_send: old.auth_send });
  }
  for (const field of ['headers', 'params'] as const) {
    merged[field] = field in raw && raw[field] !== undefined ? raw[field] : old[field];
  }
  return normalizeRequest(merged);
}

/**
 * Applies an updated request record: first moves it to its destination
 * folder when that differs, then merges the record into it.
 */
export function applyRequestUpdate(
  cache: QueryClient,
  wsId: EntityId,
  requestId: EntityId,
  record: unknown,
  destination?: EntityId,
): void {
  const raw = asRecord(record);
  const destinationId = toNumber(destination) ?? toNumber(raw.folder_id) ?? toNumber(raw.folderId);
  patchWorkspaceTree(cache, wsId, (tree) => {
    const found = findRequestWithFolder(tree, requestId);
    const moved =
      found && destinationId !== undefined && !sameId(found.folderId, destinationId)
        ? moveRequestIn(tree, requestId, destinationId)
        : tree;
    return mapRequest(moved, requestId, (old) => mergeRequestUpdate(old, raw));
  });
}

export function renameCachedFolder(cache: QueryClient, wsId: EntityId, folderId: EntityId, name: string): void {
  patchWorkspaceTree(cache, wsId, (tree) => mapFolderInTree(tree, folderId, (folder) => ({ ...folder, name })));
}

export function patchProjectVariables(
  cache: QueryClient,
  wsId: EntityId,
  projectId: EntityId,
  change: (variables: EnvironmentVariable[]) => EnvironmentVariable[],
): void {
  patchWorkspaceTree(cache, wsId, (tree) => ({
    ...tree,
    projects: tree.projects.map((project: Project) =>
      sameId(project.id, projectId) ? { ...project, environments: change(project.environments) } : project,
    ),
  }));
}

export function setWorkspaceList(
  cache: QueryClient,
  change: (list: WorkspaceList | undefined) => WorkspaceList | undefined,
): void {
  cache.setQueryData(serviceQueries.workspaces().queryKey, change);
}
