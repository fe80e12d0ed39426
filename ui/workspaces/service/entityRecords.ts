/**
 * Readers that take one entity record out of a service reply or a realtime
 * payload, however it is wrapped.
 */
import { isPlainObject } from './apiEnvelope';
import { toNumber } from './records';

/** Strips JSON text and `data`/`original` wrappers off a payload. */
export function unwrapPayload(value: unknown): unknown {
  if (typeof value === 'string') {
    try {
      return unwrapPayload(JSON.parse(value));
    } catch {
      return value;
    }
  }
  if (!isPlainObject(value)) return value;
  if (isPlainObject(value.data) && !('original' in value)) return unwrapPayload(value.data);
  if (isPlainObject(value.original) && value.original.data !== null && value.original.data !== undefined) {
    return value.original.data;
  }
  return value;
}

const ENTITY_KEYS = ['folder', 'request', 'example', 'project', 'environment', 'workspace', 'collection'] as const;

function hasNumericId(value: unknown): value is Record<string, unknown> {
  return isPlainObject(value) && toNumber(value.id) !== undefined;
}

/** The record itself when it has a numeric id, else its first entity member that has one. */
export function extractEntityRecord(value: unknown): Record<string, unknown> | null {
  const unwrapped = unwrapPayload(value);
  if (!isPlainObject(unwrapped)) return null;
  if (hasNumericId(unwrapped)) return unwrapped;
  for (const key of ENTITY_KEYS) {
    const member = unwrapped[key];
    if (hasNumericId(member)) return member;
  }
  return null;
}

export function extractRecordId(value: unknown): number | null {
  const record = extractEntityRecord(value);
  const id = record ? toNumber(record.id) : undefined;
  return id !== undefined && id > 0 ? id : null;
}
