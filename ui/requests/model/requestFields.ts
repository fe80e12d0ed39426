/**
 * A request's content field by field: whether two requests agree on one
 * field, on all of them, and how a change from the service is laid over a
 * request with unsaved edits. Comparing field by field lets a keystroke in a
 * small field decide the dirty state without reading a large body.
 */
import { compactJsonKeepComments } from '../../kit';
import type { BodyField, EditorRequest, KeyValueRow } from './types';
import { urlShowingRows } from './url';

/** Every field that counts as content, cheapest first: the body is read only when all else agrees. */
export const REQUEST_FIELDS = [
  'name',
  'method',
  'url',
  'params',
  'headers',
  'bodyType',
  'bodyFields',
  'authType',
  'authToken',
  'authUsername',
  'authPassword',
  'authApiKeyName',
  'authApiKey',
  'body',
] as const satisfies ReadonlyArray<keyof EditorRequest>;

export type RequestField = (typeof REQUEST_FIELDS)[number];

const text = (value: string | undefined) => value ?? '';

function sameList<T>(a: readonly T[], b: readonly T[], sameItem: (x: T, y: T) => boolean): boolean {
  return a === b || (a.length === b.length && a.every((item, index) => sameItem(item, b[index]!)));
}

const sameRow = (a: KeyValueRow, b: KeyValueRow) =>
  a.key === b.key && a.value === b.value && a.enabled === b.enabled && text(a.comment) === text(b.comment);

const sameBodyField = (a: BodyField, b: BodyField) =>
  sameRow(a, b) && a.fieldType === b.fieldType && text(a.filePath) === text(b.filePath);

// The compact forms of the last JSON bodies compared. A tab compares the
// same two bodies (its own and its baseline's) on every edit of another
// field that leaves the rest equal; compacting a large body each time would
// stall typing.
const COMPACT_CACHE_SIZE = 4;
const compactForms = new Map<string, string>();

function compactBody(body: string): string {
  const known = compactForms.get(body);
  if (known !== undefined) return known;
  const compact = compactJsonKeepComments(body);
  if (compactForms.size >= COMPACT_CACHE_SIZE) compactForms.delete(compactForms.keys().next().value!);
  compactForms.set(body, compact);
  return compact;
}

/** JSON bodies compare compact (spacing aside, comments kept); others as typed. */
function sameBody(a: EditorRequest, b: EditorRequest): boolean {
  const aJson = a.bodyType === 'json';
  const bJson = b.bodyType === 'json';
  if (a.body === b.body && aJson === bJson) return true;
  return (aJson ? compactBody(a.body) : a.body) === (bJson ? compactBody(b.body) : b.body);
}

/** Whether two requests agree on one field (ids aside; names trimmed). */
export function sameRequestField(field: RequestField, a: EditorRequest, b: EditorRequest): boolean {
  switch (field) {
    case 'name':
      return a.name.trim() === b.name.trim();
    case 'params':
    case 'headers':
      return sameList(a[field], b[field], sameRow);
    case 'bodyFields':
      return sameList(a.bodyFields, b.bodyFields, sameBodyField);
    case 'body':
      return sameBody(a, b);
    default:
      return text(a[field]) === text(b[field]);
  }
}

/** Whether two requests hold the same content, ids aside and JSON bodies compared compact. */
export function requestsEqual(a: EditorRequest, b: EditorRequest): boolean {
  return REQUEST_FIELDS.every((field) => sameRequestField(field, a, b));
}

/**
 * A change from the service laid over a request with unsaved edits: each
 * field still as it was loaded (`baseline`) takes the service's value
 * (`incoming`); each field the member changed keeps the member's value, so a
 * save keeps both members' work. The URL's query always shows the rows a
 * send puts out, so when the URL and the rows come from different sides the
 * query is written again from the rows.
 */
export function mergeIncomingRequest(current: EditorRequest, baseline: EditorRequest, incoming: EditorRequest): EditorRequest {
  const merged: EditorRequest = { ...current };
  const taken = new Set<RequestField>();
  for (const field of REQUEST_FIELDS) {
    if (!sameRequestField(field, current, baseline)) continue;
    (merged as unknown as Record<RequestField, unknown>)[field] = incoming[field];
    taken.add(field);
  }
  if (taken.has('url') !== taken.has('params')) merged.url = urlShowingRows(merged.url, merged.params);
  return merged;
}
