/**
 * An example's stored response field by field, and how a change from the
 * service is laid over a response the member edited. The member edits the
 * body and the status line; each is one field here, so a save keeps the
 * other member's change of the field the member left alone.
 */
import { fromStoredResponse, toStoredResponse } from './storedResponse';
import type { StoredResponseInfo } from './types';

type ResponseKey = keyof StoredResponseInfo;

interface ResponseField {
  /** The members that move together: the size follows the body it measures. */
  keys: readonly ResponseKey[];
  same(a: StoredResponseInfo, b: StoredResponseInfo): boolean;
}

const RESPONSE_FIELDS: readonly ResponseField[] = [
  // Bodies compare as stored: spacing of a JSON body is no change.
  { keys: ['body', 'sizeBytes'], same: (a, b) => toStoredResponse(a).response === toStoredResponse(b).response },
  { keys: ['status', 'statusText', 'ok'], same: (a, b) => a.status === b.status && a.statusText === b.statusText },
  // Not editable by the member: they follow the service whenever it changes them.
  {
    keys: ['headers', 'contentType', 'timeMs'],
    same: (a, b) => a.contentType === b.contentType && a.timeMs === b.timeMs && JSON.stringify(a.headers) === JSON.stringify(b.headers),
  },
];

/** The response a `storedResponseJson` key stands for; null for none or a key that cannot be read. */
export function responseOfStoredJson(key: string | null | undefined): StoredResponseInfo | null {
  if (!key) return null;
  try {
    const stored = JSON.parse(key) as { response?: unknown; response_info?: unknown };
    return fromStoredResponse(stored.response, stored.response_info);
  } catch {
    return null;
  }
}

/**
 * A change from the service laid over an example's response: each field
 * still as it was loaded (`baseline`) takes the service's value (`incoming`);
 * each field the member changed keeps the member's value.
 */
export function mergeIncomingResponse(
  current: StoredResponseInfo,
  baseline: StoredResponseInfo,
  incoming: StoredResponseInfo,
): StoredResponseInfo {
  const merged: Record<string, unknown> = { ...current };
  for (const field of RESPONSE_FIELDS) {
    if (!field.same(current, baseline)) continue;
    for (const key of field.keys) merged[key] = incoming[key];
  }
  return merged as unknown as StoredResponseInfo;
}
