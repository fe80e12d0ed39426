/**
 * Applies one realtime event of a workspace's channel to the cached tree
 * and workspace list, then tells the open tabs about request and example
 * changes. Payloads that cannot be read are ignored without a message; a
 * tree that is not cached is left alone (its next fetch brings the state).
 */
import type { QueryClient } from '@tanstack/react-query';
import { publishExampleChange, publishRequestChange } from '../../requests';
import { mergeExample } from '../tree/model/exampleMerge';
import { applyFolderMove, readFolderEntries } from '../tree/model/folderMoves';
import { isPlainObject } from '../service/apiEnvelope';
import { serviceQueries } from '../service/queries';
import {
  nameText,
  normalizeExample,
  normalizeProject,
  sameId,
  toNumber,
  type EnvironmentVariable,
  type ExampleRecord,
  type Workspace,
  type WorkspaceList,
  type WorkspaceSummary,
} from '../service/records';
import { cancelPendingReorder, isReorderPending } from '../tree/reorderRegistry';
import { findRequestWithFolder } from '../tree/model/treeLookups';
import {
  applyRequestOrder,
  applyRequestUpdate,
  patchProjectVariables,
  patchWorkspaceTree,
  removeCachedExample,
  removeCachedFolder,
  removeCachedRequest,
  renameCachedFolder,
  setWorkspaceList,
  upsertCachedExample,
  upsertCachedRequest,
  upsertChildFolder,
  upsertRootFolder,
  moveCachedExample,
} from '../tree/model/treePatchers';
import { entityRecord, idFromRecordOrMeta, preparePayload, unwrapEntity, type EntityKind } from './payloadReaders';

type RawRecord = Record<string, unknown>;

/** The 20 events of a workspace channel, by their names on the wire. */
export const WORKSPACE_EVENTS = [
  'workspace.created',
  'workspace.updated',
  'workspace.deleted',
  'project.imported',
  'project.created',
  'project.updated',
  'project.deleted',
  'folder.created',
  'folder.updated',
  'folder.deleted',
  'request.created',
  'request.updated',
  'request.deleted',
  'requests.reordered',
  'example.created',
  'example.updated',
  'example.deleted',
  'environment.created',
  'environment.updated',
  'environment.deleted',
] as const;

export type WorkspaceEvent = (typeof WORKSPACE_EVENTS)[number];

/** The bare event name: a leading "." (another client's namespace escape) is dropped. */
export function bareEventName(name: string): string {
  return name.startsWith('.') ? name.slice(1) : name;
}

function numericId(record: RawRecord | null): number | undefined {
  return record ? toNumber(record.id) : undefined;
}

/** A text as it is, another present value as its text form, else the fallback. */
function textOr(value: unknown, fallback: string): string {
  if (typeof value === 'string') return value;
  return value === undefined || value === null ? fallback : String(value);
}

function cachedTree(cache: QueryClient, wsId: number): Workspace | null {
  const tree = cache.getQueryData(serviceQueries.workspace(wsId).queryKey);
  return tree && sameId(tree.id, wsId) ? tree : null;
}

/** The request whose examples hold the id: projects in order, a folder's requests before its children. */
function exampleHolder(tree: Workspace | null, exampleId: number): number | undefined {
  for (const project of tree?.projects ?? []) {
    for (const root of project.folders) {
      const stack = [root];
      while (stack.length > 0) {
        const folder = stack.pop()!;
        const holder = folder.requests.find((request) => request.examples.some((example) => sameId(example.id, exampleId)));
        if (holder) return toNumber(holder.id);
        stack.push(...[...folder.children].reverse());
      }
    }
  }
  return undefined;
}

function variableHolder(tree: Workspace | null, variableId: number): number | undefined {
  const project = tree?.projects.find((candidate) => candidate.environments.some((variable) => sameId(variable.id, variableId)));
  return project ? toNumber(project.id) : undefined;
}

function readVariable(record: RawRecord): EnvironmentVariable {
  const value = typeof record.value === 'string' ? record.value : typeof record.color === 'string' ? record.color : '';
  return { id: toNumber(record.id) ?? 0, name: nameText(record.name), value };
}

function summaryOf(record: RawRecord, id: number): WorkspaceSummary {
  return {
    id,
    slug: nameText(record.slug),
    name: nameText(record.name),
    created_at: typeof record.created_at === 'string' ? record.created_at : new Date().toISOString(),
  };
}

function listWithout(list: WorkspaceList | undefined, wsId: number): WorkspaceList | undefined {
  if (!list) return list;
  return {
    ...list,
    workspaces: list.workspaces.filter((entry) => !sameId(entry.id, wsId)),
    invited_workspaces: list.invited_workspaces.filter((entry) => !sameId(entry.id, wsId)),
  };
}

type Handler = (context: {
  cache: QueryClient;
  wsId: number;
  payload: unknown;
  unwrap: (kind: EntityKind) => ReturnType<typeof unwrapEntity>;
}) => void;

function updateExampleUnder(cache: QueryClient, wsId: number, requestId: number, exampleId: number, record: RawRecord): void {
  upsertCachedExample(cache, wsId, requestId, record);
  cache.setQueryData(serviceQueries.example(requestId, exampleId).queryKey, (cached: unknown) =>
    cached ? mergeExample(cached as ExampleRecord, record) : normalizeExample(record),
  );
}

const handlers: Record<WorkspaceEvent, Handler> = {
  'workspace.created': ({ cache, unwrap }) => {
    const { record } = unwrap('workspace');
    const id = numericId(record);
    if (!record || id === undefined) return;
    const summary = summaryOf(record, id);
    setWorkspaceList(cache, (list) => {
      if (!list) return { workspaces: [summary], invited_workspaces: [] };
      if (list.workspaces.some((entry) => sameId(entry.id, id))) return list;
      return { ...list, workspaces: [...list.workspaces, summary] };
    });
  },

  'workspace.updated': ({ cache, wsId, unwrap }) => {
    const { record } = unwrap('workspace');
    if (!record) return;
    // The channel's workspace is the one renamed, whatever id the record carries.
    patchWorkspaceTree(cache, wsId, (tree) => ({
      ...tree,
      name: textOr(record.name, tree.name),
      slug: textOr(record.slug, tree.slug),
    }));
    setWorkspaceList(cache, (list) =>
      list && {
        ...list,
        workspaces: list.workspaces.map((entry) =>
          sameId(entry.id, wsId)
            ? { ...entry, name: textOr(record.name, entry.name ?? ''), slug: textOr(record.slug, entry.slug ?? '') }
            : entry,
        ),
        invited_workspaces: list.invited_workspaces.map((entry) =>
          sameId(entry.id, wsId) ? { ...entry, name: textOr(record.name, entry.name ?? '') } : entry,
        ),
      },
    );
  },

  'workspace.deleted': ({ cache, wsId }) => {
    setWorkspaceList(cache, (list) => listWithout(list, wsId));
    cache.removeQueries({ queryKey: serviceQueries.workspace(wsId).queryKey, exact: true });
  },

  'project.imported': ({ cache, wsId }) => {
    void cache.invalidateQueries({ queryKey: serviceQueries.workspace(wsId).queryKey, exact: true });
  },

  'project.created': ({ cache, wsId, unwrap }) => {
    const { record } = unwrap('project');
    if (!record) return;
    const project = normalizeProject({ folders: [], ...record });
    patchWorkspaceTree(cache, wsId, (tree) =>
      tree.projects.some((existing) => sameId(existing.id, project.id)) ? tree : { ...tree, projects: [...tree.projects, project] },
    );
  },

  'project.updated': ({ cache, wsId, unwrap }) => {
    const { record } = unwrap('project');
    const id = numericId(record);
    if (!record || id === undefined) return;
    patchWorkspaceTree(cache, wsId, (tree) => ({
      ...tree,
      projects: tree.projects.map((project) =>
        sameId(project.id, id) ? normalizeProject({ ...project, ...record, folders: project.folders }) : project,
      ),
    }));
  },

  'project.deleted': ({ cache, wsId, payload, unwrap }) => {
    const id = numericId(unwrap('project').record) ?? numericId(payload as RawRecord);
    if (id === undefined) return;
    patchWorkspaceTree(cache, wsId, (tree) => ({ ...tree, projects: tree.projects.filter((project) => !sameId(project.id, id)) }));
  },

  'folder.created': ({ cache, wsId, unwrap }) => {
    const { record, meta } = unwrap('folder');
    if (!record) return;
    const parentId = idFromRecordOrMeta(record, meta, 'parent_id', 'parentId');
    const projectId = idFromRecordOrMeta(record, meta, 'project_id', 'projectId');
    if (typeof parentId === 'number') upsertChildFolder(cache, wsId, parentId, record);
    else if (typeof projectId === 'number') upsertRootFolder(cache, wsId, projectId, record);
  },

  'folder.updated': ({ cache, wsId, unwrap }) => {
    const { record, meta } = unwrap('folder');
    if (!record) return;
    const entries = readFolderEntries(record, meta);
    const [own] = entries;
    if (!own) return;
    const moved = entries.map((entry) => applyFolderMove(cache, wsId, entry)).some(Boolean);
    if (!moved && own.name !== undefined) renameCachedFolder(cache, wsId, own.folderId, own.name);
  },

  'folder.deleted': ({ cache, wsId, payload, unwrap }) => {
    const id = numericId(unwrap('folder').record) ?? numericId(payload as RawRecord);
    if (id !== undefined) removeCachedFolder(cache, wsId, id);
  },

  'request.created': ({ cache, wsId, unwrap }) => {
    const { record, meta } = unwrap('request');
    if (!record) return;
    const folderId = idFromRecordOrMeta(record, meta, 'folder_id', 'folderId');
    if (typeof folderId !== 'number') return;
    // A new request makes a pending drag order of its folder out of date.
    cancelPendingReorder(folderId);
    upsertCachedRequest(cache, wsId, folderId, record);
    const id = numericId(record);
    if (id !== undefined) publishRequestChange({ workspaceId: wsId, requestId: id, event: 'request.created' });
  },

  'request.updated': ({ cache, wsId, unwrap }) => {
    const { record, meta } = unwrap('request');
    const id = numericId(record);
    if (!record || id === undefined) return;
    const destination = idFromRecordOrMeta(record, meta, 'folder_id', 'folderId');
    applyRequestUpdate(cache, wsId, id, record, destination ?? undefined);
    publishRequestChange({ workspaceId: wsId, requestId: id, event: 'request.updated' });
  },

  'request.deleted': ({ cache, wsId, payload, unwrap }) => {
    const { record } = unwrap('request');
    const own = isPlainObject(payload) ? payload : {};
    const id = numericId(record) ?? toNumber(own.request_id) ?? toNumber(own.requestId);
    if (id === undefined) return;
    const folderId = toNumber(own.folder_id) ?? toNumber(own.folderId) ?? toNumber(record?.folder_id);
    if (folderId !== undefined) {
      removeCachedRequest(cache, wsId, folderId, id);
      return;
    }
    const holder = findRequestWithFolder(cachedTree(cache, wsId), id);
    if (holder) removeCachedRequest(cache, wsId, holder.folderId, id);
  },

  'requests.reordered': ({ cache, wsId, payload }) => {
    const own = isPlainObject(payload) ? payload : {};
    let reorderRecord: unknown = entityRecord(payload, 'reorder') ?? own.reorder;
    if (isPlainObject(reorderRecord) && isPlainObject(reorderRecord.data)) reorderRecord = reorderRecord.data;
    if (!isPlainObject(reorderRecord)) return;
    const folderId = toNumber(reorderRecord.folder_id) ?? toNumber(reorderRecord.folderId);
    const order = (Array.isArray(reorderRecord.order) ? reorderRecord.order : [])
      .map((id) => toNumber(id))
      .filter((id): id is number => id !== undefined);
    // The echo of this member's own drag is ignored while it is still pending.
    if (folderId === undefined || order.length === 0 || isReorderPending(folderId)) return;
    applyRequestOrder(cache, wsId, folderId, order);
  },

  'example.created': ({ cache, wsId, unwrap }) => {
    const { record, meta } = unwrap('example');
    if (!record) return;
    const requestId = idFromRecordOrMeta(record, meta, 'request_id', 'requestId');
    if (typeof requestId !== 'number') return;
    upsertCachedExample(cache, wsId, requestId, record);
    const id = numericId(record);
    if (id !== undefined) publishExampleChange({ workspaceId: wsId, requestId, exampleId: id, event: 'example.created' });
  },

  'example.updated': ({ cache, wsId, unwrap }) => {
    const { record, meta } = unwrap('example');
    const id = numericId(record);
    if (!record || id === undefined) return;
    const named = idFromRecordOrMeta(record, meta, 'request_id', 'requestId') ?? undefined;
    const holder = exampleHolder(cachedTree(cache, wsId), id);
    if (named !== undefined && holder !== undefined && named !== holder) {
      // Moved to another request: no notice, the tabs follow the tree.
      moveCachedExample(cache, wsId, id, holder, named);
      updateExampleUnder(cache, wsId, named, id, record);
      return;
    }
    const target = named ?? holder;
    if (target === undefined) return;
    updateExampleUnder(cache, wsId, target, id, record);
    publishExampleChange({ workspaceId: wsId, requestId: target, exampleId: id, event: 'example.updated' });
  },

  'example.deleted': ({ cache, wsId, payload, unwrap }) => {
    const { record, meta } = unwrap('example');
    const own = isPlainObject(payload) ? payload : {};
    const id = numericId(record) ?? toNumber(own.example_id) ?? toNumber(own.exampleId);
    if (id === undefined) return;
    const requestId =
      idFromRecordOrMeta(record, meta, 'request_id', 'requestId') ?? toNumber(own.request_id) ?? toNumber(own.requestId);
    const holder = requestId ?? exampleHolder(cachedTree(cache, wsId), id);
    if (holder !== undefined) removeCachedExample(cache, wsId, holder, id);
  },

  'environment.created': ({ cache, wsId, unwrap }) => {
    const { record, meta } = unwrap('environment');
    if (!record) return;
    const variable = readVariable(record);
    if (variable.id === 0) return;
    const projectId =
      idFromRecordOrMeta(record, meta, 'project_id', 'projectId') ?? variableHolder(cachedTree(cache, wsId), variable.id as number);
    if (projectId === undefined) return;
    patchProjectVariables(cache, wsId, projectId, (variables) =>
      variables.some((entry) => sameId(entry.id, variable.id))
        ? variables.map((entry) => (sameId(entry.id, variable.id) ? variable : entry))
        : [...variables, variable],
    );
  },

  'environment.updated': ({ cache, wsId, unwrap }) => {
    const { record, meta } = unwrap('environment');
    if (!record) return;
    const variable = readVariable(record);
    if (variable.id === 0) return;
    const projectId =
      idFromRecordOrMeta(record, meta, 'project_id', 'projectId') ?? variableHolder(cachedTree(cache, wsId), variable.id as number);
    if (projectId === undefined) return;
    patchProjectVariables(cache, wsId, projectId, (variables) =>
      variables.map((entry) => (sameId(entry.id, variable.id) ? { ...entry, ...variable } : entry)),
    );
  },

  'environment.deleted': ({ cache, wsId, payload, unwrap }) => {
    const { record, meta } = unwrap('environment');
    const id = numericId(record) ?? numericId(payload as RawRecord);
    if (id === undefined) return;
    const named = record ? idFromRecordOrMeta(record, meta, 'project_id', 'projectId') : undefined;
    const projectId = named ?? variableHolder(cachedTree(cache, wsId), id);
    if (projectId === undefined) return;
    patchProjectVariables(cache, wsId, projectId, (variables) => variables.filter((entry) => !sameId(entry.id, id)));
  },
};

function isWorkspaceEvent(name: string): name is WorkspaceEvent {
  return Object.prototype.hasOwnProperty.call(handlers, name);
}

/** Applies one event of workspace `wsId`'s channel; unknown names are ignored. */
export function dispatchRealtimeEvent(
  cache: QueryClient,
  wsId: number,
  eventName: string,
  payload: unknown,
): void {
  const name = bareEventName(eventName);
  if (!isWorkspaceEvent(name)) return;
  const prepared = preparePayload(payload);
  handlers[name]({
    cache,
    wsId,
    payload: prepared,
    unwrap: (kind) => unwrapEntity(prepared, kind),
  });
}
