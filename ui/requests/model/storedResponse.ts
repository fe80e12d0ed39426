import { compactJson, parseJsonLenient, prettyJson, prettyJsonKeepComments } from '../../kit';
import { isSuccessStatus } from '../../responses';
import type { ExampleRecordInput, StoredResponseInfo, StoredResponsePayload } from './types';
import { finiteNumber, isPlainObject, utf8Length } from './values';

/** The `response` and `response_info` an example keeps for a shown response. */
export function toStoredResponse(response: StoredResponseInfo): StoredResponsePayload {
  const body = response.body;
  return {
    response: body.trim() === '' ? '' : compactJson(body),
    response_info: JSON.stringify({
      status: response.status,
      message: response.statusText,
      headers: response.headers,
      timeMs: response.timeMs,
      sizeBytes: response.sizeBytes,
      contentType: response.contentType,
    }),
  };
}

/** The key by which example responses are compared. */
export function storedResponseJson(response: StoredResponseInfo): string {
  return JSON.stringify(toStoredResponse(response));
}

function headersOf(value: unknown): Record<string, string> {
  return isPlainObject(value) ? (value as Record<string, string>) : {};
}

function contentTypeOf(record: Record<string, unknown>, headers: Record<string, string>): string {
  const contentType = record.contentType;
  if (typeof contentType === 'string') return contentType;
  return headers['content-type'] ?? headers['Content-Type'] ?? 'application/json';
}

function numericStatus(value: unknown): number {
  const status = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
  return finiteNumber(status) ?? 0;
}

interface ExampleInfo {
  status: number;
  statusText: string;
  headers: Record<string, string>;
  contentType: string;
  timeMs: number;
  sizeBytes: number;
}

/** An example's `response_info` (an object or its JSON text); null when it is no object. */
export function readExampleResponseInfo(stored: unknown): ExampleInfo | null {
  const info = typeof stored === 'string' ? parseJsonLenient(stored) : stored;
  if (!isPlainObject(info)) return null;
  const headers = headersOf(info.headers);
  const text = (name: string) => (typeof info[name] === 'string' ? (info[name] as string) : undefined);
  return {
    status: numericStatus(info.status),
    statusText: text('message') ?? text('statusText') ?? '',
    headers,
    contentType: contentTypeOf(info, headers),
    timeMs: finiteNumber(info.timeMs) ?? 0,
    sizeBytes: finiteNumber(info.sizeBytes) ?? 0,
  };
}

/**
 * A stored response value read leniently: a text that parses becomes its
 * value, `source` keeping the text so it can be re-indented without losing
 * what a plain value would lose.
 */
interface LenientValue {
  value: unknown;
  source?: string;
}

function readStoredValue(stored: unknown): LenientValue {
  if (typeof stored !== 'string') return { value: stored };
  const parsed = parseJsonLenient(stored);
  return parsed === null ? { value: stored } : { value: parsed, source: stored };
}

/** Two-space JSON of a structured value, from its source text when there is one. */
function indented({ value, source }: LenientValue): string {
  return (source === undefined ? null : prettyJson(source)) ?? JSON.stringify(value, null, 2);
}

function bodyText(stored: LenientValue): string {
  if (stored.value === null || stored.value === undefined) return '';
  if (typeof stored.value === 'string') return prettyJsonKeepComments(stored.value);
  return indented(stored);
}

function responseOf(fields: Omit<StoredResponseInfo, 'ok'>): StoredResponseInfo {
  return { ...fields, ok: isSuccessStatus(fields.status) };
}

function plainResponse(body: string): StoredResponseInfo {
  return responseOf({
    status: 200,
    statusText: 'OK',
    timeMs: 0,
    sizeBytes: utf8Length(body),
    headers: {},
    body,
    contentType: 'application/json',
  });
}

function isResponseShaped(value: unknown): value is Record<string, unknown> {
  if (!isPlainObject(value)) return false;
  const status = value.status;
  const validStatus =
    (typeof status === 'number' && status >= 100 && status <= 599) ||
    (typeof status === 'string' && /^\d{3}$/.test(status) && Number(status) >= 100 && Number(status) <= 599);
  if (!validStatus) return false;
  const described =
    isPlainObject(value.headers) ||
    finiteNumber(value.timeMs) !== undefined ||
    finiteNumber(value.sizeBytes) !== undefined ||
    typeof value.contentType === 'string' ||
    typeof value.statusText === 'string';
  return described || (('data' in value || 'body' in value) && 'message' in value);
}

function shapedResponse(record: Record<string, unknown>): StoredResponseInfo {
  const headers = headersOf(record.headers);
  let body = '';
  if (typeof record.data === 'string') body = prettyJsonKeepComments(record.data);
  else if (typeof record.body === 'string') body = prettyJsonKeepComments(record.body);
  else if (record.data !== null && record.data !== undefined) body = JSON.stringify(record.data, null, 2);
  const text = (name: string) => (typeof record[name] === 'string' ? (record[name] as string) : undefined);
  return responseOf({
    status: numericStatus(record.status),
    statusText: text('message') ?? text('statusText') ?? '',
    headers,
    body,
    contentType: contentTypeOf(record, headers),
    timeMs: finiteNumber(record.timeMs) ?? 0,
    sizeBytes: finiteNumber(record.sizeBytes) ?? utf8Length(body),
  });
}

/** A stored member that holds nothing: absent, null or blank text. */
function isBlankStored(value: unknown): boolean {
  return value === null || value === undefined || (typeof value === 'string' && value.trim() === '');
}

function fromResponseAndInfo(response: unknown, storedInfo: unknown): StoredResponseInfo | null {
  const info = readExampleResponseInfo(storedInfo);
  const body = bodyText(readStoredValue(response));
  if (!info && body === '') return null;
  return responseOf({
    status: info ? info.status : 200,
    statusText: info ? info.statusText : 'OK',
    timeMs: info?.timeMs ?? 0,
    sizeBytes: info ? info.sizeBytes : utf8Length(body),
    headers: info?.headers ?? {},
    body,
    contentType: info?.contentType ?? 'application/json',
  });
}

function fromResponseAlone(response: unknown): StoredResponseInfo | null {
  if (isBlankStored(response)) return null;
  const stored = readStoredValue(response);
  const value = stored.value;
  if (value === null || value === undefined) return null;
  if (Array.isArray(value)) {
    if (value.length === 0) return null;
    if (value.length === 1 && isResponseShaped(value[0])) return shapedResponse(value[0]);
    return plainResponse(indented(stored));
  }
  if (typeof value === 'string') return plainResponse(prettyJsonKeepComments(value));
  if (isResponseShaped(value)) return shapedResponse(value);
  if (isPlainObject(value)) return plainResponse(indented(stored));
  return plainResponse(String(value));
}

/**
 * The response an example shows, from its stored `response` and
 * `response_info`; null when there is nothing to show or it cannot be read.
 */
export function fromStoredResponse(response: unknown, storedInfo?: unknown): StoredResponseInfo | null {
  try {
    return isBlankStored(storedInfo) ? fromResponseAlone(response) : fromResponseAndInfo(response, storedInfo);
  } catch {
    return null;
  }
}

/** `storedResponseJson` of the example's stored response, or null when it has none. */
export function exampleResponseJson(response: unknown, storedInfo?: unknown): string | null {
  const shown = fromStoredResponse(response, storedInfo);
  return shown ? storedResponseJson(shown) : null;
}

/** The status code an example shows, or null. */
export function exampleStatus(example: Pick<ExampleRecordInput, 'status' | 'response' | 'response_info'>): number | null {
  try {
    const own = example.status;
    if (own !== null && own !== undefined && own !== '') {
      const status = Number(own);
      if (Number.isFinite(status) && status > 0) return status;
    }
    const infoStatus = readExampleResponseInfo(example.response_info)?.status ?? 0;
    if (infoStatus > 0) return infoStatus;
    if (isBlankStored(example.response)) return null;
    const shown = fromStoredResponse(example.response, example.response_info)?.status ?? 0;
    return shown > 0 ? shown : null;
  } catch {
    return null;
  }
}
