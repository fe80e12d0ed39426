/**
 * Lenient readers of the service's workspace records. Records stay in snake
 * case with every field a reader does not touch left in place; ids become
 * numbers where they convert, and request lists are always kept sorted.
 * Every reader is idempotent, so a patched tree can be read again whole.
 */
import { isPlainObject } from './apiEnvelope';

export type EntityId = number | string;

export interface EnvironmentVariable {
  id: EntityId;
  name: string;
  value: string;
}

export interface ExampleRecord {
  id: EntityId;
  url: string;
  name?: unknown;
  method?: unknown;
  status?: unknown;
  params?: unknown;
  headers?: unknown;
  body_type?: unknown;
  body?: unknown;
  response?: unknown;
  response_info?: unknown;
  [field: string]: unknown;
}

export interface RequestRecord {
  id: EntityId;
  order: number;
  examples: ExampleRecord[];
  folder_id?: unknown;
  name?: unknown;
  method?: unknown;
  url?: unknown;
  params?: unknown;
  headers?: unknown;
  body_type?: unknown;
  body?: unknown;
  auth_type?: unknown;
  auth?: unknown;
  auth_send?: unknown;
  [field: string]: unknown;
}

export interface Folder {
  id: EntityId;
  name: string;
  children: Folder[];
  requests: RequestRecord[];
  [field: string]: unknown;
}

export interface Project {
  id: EntityId;
  name: string;
  color: unknown;
  environments: EnvironmentVariable[];
  folders: Folder[];
  [field: string]: unknown;
}

export interface Workspace {
  id: EntityId;
  slug: string;
  name: string;
  environments: EnvironmentVariable[];
  projects: Project[];
  [field: string]: unknown;
}

export interface WorkspaceSummary {
  id: EntityId;
  slug?: string;
  name?: string;
  created_at?: string;
  [field: string]: unknown;
}

export interface WorkspaceList {
  workspaces: WorkspaceSummary[];
  invited_workspaces: WorkspaceSummary[];
}

type RawRecord = Record<string, unknown>;

/**
 * Nodes the readers below produced. The cache treats them as immutable, so
 * reading one again gives it back as it is: a patch that rebuilds one branch
 * reads only that branch again, and every other branch keeps its identity
 * (which is what lets the tree skip drawing its rows).
 */
const readNodes = new WeakSet<object>();

function alreadyRead(value: unknown): boolean {
  return typeof value === 'object' && value !== null && readNodes.has(value);
}

function remember<T extends object>(node: T): T {
  readNodes.add(node);
  return node;
}

/** A number that is not NaN, or a non-blank text that converts to one. */
export function toNumber(value: unknown): number | undefined {
  if (typeof value === 'number') return Number.isNaN(value) ? undefined : value;
  if (typeof value === 'string' && value.trim()) {
    const number = Number(value);
    return Number.isNaN(number) ? undefined : number;
  }
  return undefined;
}

/**
 * The first of `keys` found in the first of `sources` that has one: null (or
 * the text "null") gives null, a numeric value its number; others are passed over.
 */
export function firstIdIn(sources: readonly (Record<string, unknown> | null)[], keys: readonly string[]): number | null | undefined {
  for (const source of sources) {
    if (!source) continue;
    for (const key of keys) {
      if (!(key in source)) continue;
      const value = source[key];
      if (value === null || value === 'null') return null;
      const number = toNumber(value);
      if (number !== undefined) return number;
    }
  }
  return undefined;
}

/** Ids compare as numbers: a digit text matches the same number. */
export function sameId(a: unknown, b: unknown): boolean {
  const left = toNumber(a);
  return left !== undefined && left === toNumber(b);
}

function readId(value: unknown): EntityId {
  const number = toNumber(value);
  return number !== undefined && number !== 0 ? number : (value as EntityId);
}

function present(value: unknown): boolean {
  return value !== undefined && value !== null;
}

/** The first of the named members that is present. */
function firstPresent(record: RawRecord, keys: readonly string[]): unknown {
  for (const key of keys) if (present(record[key])) return record[key];
  return undefined;
}

function listOf(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

/** A name as text: absent as empty, anything else as its string form. */
export function nameText(value: unknown): string {
  if (typeof value === 'string') return value;
  return present(value) ? String(value) : '';
}

/** Whether a value says anything: a non-blank text, a non-empty list or object, any other present value. */
export function hasContent(value: unknown): boolean {
  if (!present(value)) return false;
  if (typeof value === 'string') return value.trim() !== '';
  if (Array.isArray(value)) return value.length > 0;
  if (isPlainObject(value)) return Object.keys(value).length > 0;
  return true;
}

/** Removes the backslashes the service writes before braces. */
export function restoreBraces(url: string): string {
  return url.replace(/\\([{}])/g, '$1');
}

function readEnvironmentVariable(raw: unknown): EnvironmentVariable {
  if (alreadyRead(raw)) return raw as EnvironmentVariable;
  const record = isPlainObject(raw) ? raw : {};
  return remember({
    id: readId(record.id),
    name: typeof record.name === 'string' ? record.name : '',
    value: typeof record.value === 'string' ? record.value : '',
  });
}

function readOrder(value: unknown): number {
  if (typeof value === 'number') return value;
  if (typeof value === 'string') return toNumber(value) ?? 0;
  return 0;
}

export function normalizeExample(raw: unknown): ExampleRecord {
  if (alreadyRead(raw)) return raw as ExampleRecord;
  const record: RawRecord = isPlainObject(raw) ? { ...raw } : {};
  record.id = readId(record.id);
  record.url = typeof record.url === 'string' ? restoreBraces(record.url) : present(record.url) ? record.url : '';
  if (record.status === null || record.status === '' || record.status === undefined) delete record.status;
  return remember(record as ExampleRecord);
}

function nonZero(value: unknown): number | undefined {
  const number = toNumber(value);
  return number !== undefined && number !== 0 ? number : undefined;
}

export function normalizeRequest(raw: unknown): RequestRecord {
  if (alreadyRead(raw)) return raw as RequestRecord;
  const record: RawRecord = isPlainObject(raw) ? { ...raw } : {};
  record.id = readId(record.id);
  const folderId = nonZero(record.folder_id) ?? nonZero(record.folderId);
  if (folderId !== undefined) record.folder_id = folderId;
  record.order = readOrder(record.order);
  if (typeof record.url === 'string') record.url = restoreBraces(record.url);
  record.examples = listOf(record.examples).map(normalizeExample);
  return remember(record as RequestRecord);
}

function orderKey(request: { order?: unknown; id?: unknown }): [number, number] {
  return [readOrder(request.order), toNumber(request.id) ?? 0];
}

/** Sorted by `order` ascending (absent as 0), ties by numeric id. */
export function sortRequests<T extends { order?: unknown; id?: unknown }>(requests: readonly T[]): T[] {
  return [...requests].sort((a, b) => {
    const [orderA, idA] = orderKey(a);
    const [orderB, idB] = orderKey(b);
    return orderA - orderB || idA - idB;
  });
}

/**
 * The sorted ids with `movedId` taken out and put at the target's former
 * index; unchanged when either is missing or both are the same.
 */
export function moveIdInOrder(
  requests: readonly { order?: unknown; id?: unknown }[],
  movedId: unknown,
  targetId: unknown,
): number[] {
  const ids = sortRequests(requests).map((request) => toNumber(request.id) ?? 0);
  const moved = toNumber(movedId);
  const target = toNumber(targetId);
  const from = ids.findIndex((id) => id === moved);
  const to = ids.findIndex((id) => id === target);
  if (from < 0 || to < 0 || from === to) return ids;
  const [id] = ids.splice(from, 1);
  ids.splice(to, 0, id as number);
  return ids;
}

export function normalizeFolder(raw: unknown): Folder {
  if (alreadyRead(raw)) return raw as Folder;
  const record: RawRecord = isPlainObject(raw) ? { ...raw } : {};
  record.id = readId(record.id);
  record.name = nameText(record.name);
  record.children = listOf(firstPresent(record, ['children', 'subfolders', 'sub_folders'])).map(normalizeFolder);
  record.requests = sortRequests(
    listOf(firstPresent(record, ['requests', 'folder_requests', 'items'])).map(normalizeRequest),
  );
  return remember(record as Folder);
}

export function normalizeProject(raw: unknown): Project {
  if (alreadyRead(raw)) return raw as Project;
  const record: RawRecord = isPlainObject(raw) ? { ...raw } : {};
  record.id = readId(record.id);
  record.name = nameText(record.name);
  record.color = present(record.color) ? record.color : '';
  record.environments = listOf(firstPresent(record, ['environments', 'environment'])).map(readEnvironmentVariable);
  record.folders = listOf(firstPresent(record, ['folders', 'folder', 'collections'])).map(normalizeFolder);
  return remember(record as Project);
}

function findTreeRoot(value: unknown): RawRecord | null {
  let current = value;
  while (isPlainObject(current)) {
    if ('projects' in current || 'collections' in current) return current;
    if (isPlainObject(current.data)) current = current.data;
    else if (isPlainObject(current.workspace)) current = current.workspace;
    else return null;
  }
  return null;
}

/** Reads a workspace tree out of a reply's data; null when there is none. */
export function normalizeWorkspace(raw: unknown): Workspace | null {
  if (alreadyRead(raw)) return raw as Workspace;
  const root = findTreeRoot(raw);
  if (!root) return null;
  const record: RawRecord = { ...root };
  record.id = readId(record.id);
  record.slug = typeof record.slug === 'string' ? record.slug : '';
  record.name = typeof record.name === 'string' ? record.name : '';
  record.environments = listOf(record.environments).map(readEnvironmentVariable);
  record.projects = listOf(firstPresent(record, ['projects', 'collections'])).map(normalizeProject);
  return remember(record as Workspace);
}

/** The workspace list as sent; null or absent data gives two empty lists. */
export function readWorkspaceList(data: unknown): WorkspaceList {
  if (!present(data)) return { workspaces: [], invited_workspaces: [] };
  return data as WorkspaceList;
}
