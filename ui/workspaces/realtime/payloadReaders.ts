/**
 * Readers of realtime event payloads. A payload is JSON text or an object;
 * the record sits under its kind's name, under `data`, `model` or `item`,
 * or is the payload itself, and wrappers (`original` among them) may nest.
 */
import { isPlainObject } from '../service/apiEnvelope';
import { unwrapPayload } from '../service/entityRecords';
import type { PayloadMeta } from '../tree/model/folderMoves';
import { firstIdIn } from '../service/records';

type RawRecord = Record<string, unknown>;

export type EntityKind = 'workspace' | 'project' | 'folder' | 'request' | 'example' | 'environment' | 'reorder';

export interface UnwrappedPayload {
  record: RawRecord | null;
  meta: PayloadMeta;
}

const META_KEYS = ['folder_id', 'folderId', 'project_id', 'projectId', 'parent_id', 'parentId', 'request_id', 'requestId'] as const;

/** Request fields an unwrapped record may have lost that its wrapper still carries. */
const REQUEST_FIELDS = ['headers', 'params', 'body', 'auth', 'auth_type', 'auth_send', 'body_type', 'method', 'url', 'name'] as const;

function parseJson(text: string): { ok: true; value: unknown } | { ok: false } {
  try {
    return { ok: true, value: JSON.parse(text) as unknown };
  } catch {
    return { ok: false };
  }
}

/** Parses JSON text and takes the payload out of its `data` member, as often as it is wrapped. */
export function preparePayload(payload: unknown): unknown {
  if (typeof payload === 'string') {
    const parsed = parseJson(payload);
    return parsed.ok ? preparePayload(parsed.value) : payload;
  }
  if (!isPlainObject(payload)) return payload;
  if (typeof payload.data === 'string') {
    const parsed = parseJson(payload.data);
    return parsed.ok ? preparePayload(parsed.value) : payload;
  }
  if (isPlainObject(payload.data)) return preparePayload(payload.data);
  return payload;
}

/** First non-null value of each meta key wins. */
function gatherMeta(meta: PayloadMeta, source: unknown): void {
  if (!isPlainObject(source)) return;
  for (const key of META_KEYS) {
    if (meta[key] === undefined || meta[key] === null) {
      const value = source[key];
      if (value !== undefined && value !== null) meta[key] = value;
    }
  }
}

function gatherMetaDeep(meta: PayloadMeta, source: unknown): void {
  if (!isPlainObject(source)) return;
  gatherMeta(meta, source);
  if (isPlainObject(source.original)) {
    gatherMetaDeep(meta, source.original);
    gatherMetaDeep(meta, source.original.data);
  }
}

function isMissing(value: unknown): boolean {
  return value === undefined || value === null;
}

function isEmptyObject(value: unknown): boolean {
  return isPlainObject(value) && Object.keys(value).length === 0;
}

function candidateOf(payload: RawRecord, kind: EntityKind): unknown {
  if (!isMissing(payload[kind])) return payload[kind];
  for (const key of ['data', 'model', 'item'] as const) if (isPlainObject(payload[key])) return payload[key];
  return isMissing(payload.id) ? undefined : payload;
}

export function unwrapEntity(payload: unknown, kind: EntityKind): UnwrappedPayload {
  const prepared = preparePayload(payload);
  const meta: PayloadMeta = {};
  if (!isPlainObject(prepared)) return { record: null, meta };
  gatherMetaDeep(meta, prepared);

  const candidate = candidateOf(prepared, kind);
  gatherMeta(meta, candidate);
  if (isPlainObject(candidate)) gatherMeta(meta, candidate.original);

  const unwrapped = unwrapPayload(candidate);
  if (!isPlainObject(unwrapped)) return { record: null, meta };
  const record: RawRecord = { ...unwrapped };
  if (isPlainObject(candidate) && candidate !== unwrapped) {
    for (const field of REQUEST_FIELDS) {
      if (!isMissing(record[field])) continue;
      if (field === 'headers' && isEmptyObject(candidate.headers)) continue;
      if (!isMissing(candidate[field])) record[field] = candidate[field];
    }
  }
  gatherMeta(meta, record);
  return { record, meta };
}

export function entityRecord(payload: unknown, kind: EntityKind): RawRecord | null {
  return unwrapEntity(payload, kind).record;
}

/**
 * The first of `keys` found in the record, then in the meta: null (or the
 * text "null") gives null, a numeric value its number; others are passed over.
 */
export function idFromRecordOrMeta(
  record: RawRecord | null,
  meta: PayloadMeta,
  ...keys: readonly string[]
): number | null | undefined {
  return firstIdIn([record, meta as RawRecord], keys);
}
