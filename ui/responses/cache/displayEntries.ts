/**
 * Pure rules of the response-display cache, the same on both tiers: what an
 * entry holds once stored (pretty body, cut body), the 50-key cap and the
 * least-recently-used order.
 */
import { prettyJsonStrict } from '../../kit';
import type { ResponseDisplayEntry, ResponseDisplayKey, StoredResponseInfo } from '../types';

export const MAX_DISPLAY_KEYS = 50;
/** In UTF-16 code units, the length of a script string. */
export const STORED_BODY_LIMIT = 48000;
export const CUT_MARKER = '\n… [truncated for storage]';

export const emptyDisplayEntry: Readonly<ResponseDisplayEntry> = Object.freeze({
  response: null,
  errorMessage: null,
  failedRequest: null,
  cancelled: false,
});

/** An entry with a response, an error text or a cancellation; a failed request alone does not count. */
export function hasDisplayContent(entry: Partial<ResponseDisplayEntry> | null | undefined): boolean {
  if (!entry) return false;
  return (
    (entry.response !== null && entry.response !== undefined) ||
    (entry.errorMessage !== null && entry.errorMessage !== undefined) ||
    entry.cancelled === true
  );
}

function isHighSurrogate(code: number): boolean {
  return code >= 0xd800 && code <= 0xdbff;
}

/**
 * The body cut to the limit plus the marker. The cut never splits a surrogate
 * pair: the back end's JSON reader refuses a lone surrogate, which would lose
 * the whole entry there.
 */
export function cutBodyForStorage(body: string): string {
  if (body.length <= STORED_BODY_LIMIT) return body;
  // Already cut: cutting again would eat into the marker.
  if (body.endsWith(CUT_MARKER) && body.length - CUT_MARKER.length <= STORED_BODY_LIMIT) return body;
  let end = STORED_BODY_LIMIT;
  if (isHighSurrogate(body.charCodeAt(end - 1))) end -= 1;
  return body.slice(0, end) + CUT_MARKER;
}

/** The body as stored: pretty when strict JSON accepts it (only as far as the cut), then cut. */
function storedBody(response: StoredResponseInfo): string {
  const pretty = prettyJsonStrict(response.body, STORED_BODY_LIMIT, response);
  return cutBodyForStorage(pretty ?? response.body);
}

// Preparing a 10 MB body costs a full parse; a response object is prepared once.
const preparedResponses = new WeakMap<StoredResponseInfo, StoredResponseInfo>();

function prepareResponse(response: StoredResponseInfo): StoredResponseInfo {
  const known = preparedResponses.get(response);
  if (known) return known;
  let prepared = response;
  if (typeof response.body === 'string' && response.body !== '') {
    const body = storedBody(response);
    if (body !== response.body) prepared = { ...response, body };
  }
  preparedResponses.set(response, prepared);
  preparedResponses.set(prepared, prepared);
  return prepared;
}

/** The entry as it is stored; the caller's objects are never modified. */
export function prepareEntryForStorage(entry: ResponseDisplayEntry): ResponseDisplayEntry {
  if (!entry.response) return entry;
  const response = prepareResponse(entry.response);
  return response === entry.response ? entry : { ...entry, response };
}

/** Copies of both, with the oldest keys (and their entries) dropped beyond 50 keys. */
export function capResponseDisplay(
  order: readonly ResponseDisplayKey[],
  entries: Readonly<Record<ResponseDisplayKey, ResponseDisplayEntry>>,
): { order: ResponseDisplayKey[]; entries: Record<ResponseDisplayKey, ResponseDisplayEntry> } {
  const cappedOrder = [...order];
  const cappedEntries = { ...entries };
  while (cappedOrder.length > MAX_DISPLAY_KEYS) {
    const evicted = cappedOrder.shift()!;
    delete cappedEntries[evicted];
  }
  return { order: cappedOrder, entries: cappedEntries };
}

/** The order with the key moved (or added) to the most recent end. */
export function promoteResponseKey(order: readonly ResponseDisplayKey[], key: ResponseDisplayKey): ResponseDisplayKey[] {
  return [...order.filter((candidate) => candidate !== key), key];
}

/** Deep equality of JSON-like values, for telling whether a set changes anything. */
export function sameJsonValue(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const aKeys = Object.keys(a);
  const bKeys = Object.keys(b);
  if (aKeys.length !== bKeys.length) return false;
  const bRecord = b as Record<string, unknown>;
  const aRecord = a as Record<string, unknown>;
  return aKeys.every((key) => Object.hasOwn(bRecord, key) && sameJsonValue(aRecord[key], bRecord[key]));
}
