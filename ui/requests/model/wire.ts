import { apiKeyHeaderName } from './auth';
import { compactJson } from '../../kit';
import { bodyFieldFileName } from './rows';
import type { BodyField, EditorRequest, MultipartPartPayload, Substitute, WireBody } from './types';
import { isBlank } from './values';

const identity: Substitute = (text) => text;

const methodsWithBody = new Set(['POST', 'PUT', 'PATCH', 'DELETE']);

function sendableFields(fields: readonly BodyField[]): BodyField[] {
  return fields.filter((field) => field.enabled && !isBlank(field.key));
}

/** Multipart parts of the enabled fields; file fields without a local file are left out. */
export function buildMultipartParts(fields: readonly BodyField[], substitute: Substitute = identity): MultipartPartPayload[] {
  const parts: MultipartPartPayload[] = [];
  for (const field of sendableFields(fields)) {
    const fieldName = substitute(field.key);
    if (field.fieldType === 'file') {
      // Paths and file names name local files, so references in them are not variables.
      if (isBlank(field.filePath)) continue;
      parts.push({ kind: 'file', fieldName, filePath: (field.filePath ?? '').trim(), fileName: bodyFieldFileName(field) });
    } else {
      parts.push({ kind: 'text', fieldName, value: substitute(field.value) });
    }
  }
  return parts;
}

/** The request's body as sent: only POST, PUT, PATCH and DELETE carry one. */
export function buildRequestBody(
  request: Pick<EditorRequest, 'method' | 'bodyType' | 'body' | 'bodyFields'>,
  substitute: Substitute = identity,
): WireBody {
  if (request.bodyType === 'none' || !methodsWithBody.has(request.method.toUpperCase())) return { body: null };
  switch (request.bodyType) {
    case 'json': {
      const trimmed = request.body.trim();
      if (trimmed === '') return { body: null };
      // Compacted before substitution, so a value holding comment-like text stays intact.
      return { body: substitute(compactJson(trimmed)), contentType: 'application/json' };
    }
    case 'form_urlencoded': {
      const pairs = sendableFields(request.bodyFields).map((field) => [substitute(field.key), substitute(field.value)]);
      const body = new URLSearchParams(pairs).toString();
      return body === '' ? { body: null } : { body, contentType: 'application/x-www-form-urlencoded' };
    }
    case 'multipart': {
      if (sendableFields(request.bodyFields).length === 0) return { body: null };
      const parts = buildMultipartParts(request.bodyFields, substitute);
      return parts.length === 0 ? { body: null } : { body: null, multipartParts: parts };
    }
  }
}

/**
 * The headers a request is sent with, names lower-cased: the enabled rows
 * (repeated names joined with ", "), then the authorisation, then the body's
 * content type unless a row already sets one. Throws when basic credentials
 * hold a character outside Latin-1.
 */
export function buildRequestHeaders(
  request: Pick<
    EditorRequest,
    'headers' | 'authType' | 'authToken' | 'authUsername' | 'authPassword' | 'authApiKeyName' | 'authApiKey'
  >,
  wireBody: WireBody,
  substitute: Substitute = identity,
): Record<string, string> {
  const headers = new Map<string, string>();
  for (const row of request.headers) {
    if (!row.enabled || row.key === '') continue;
    const name = substitute(row.key).toLowerCase();
    const value = substitute(row.value);
    const existing = headers.get(name);
    headers.set(name, existing === undefined ? value : `${existing}, ${value}`);
  }
  if (request.authType === 'bearer' && request.authToken !== '') {
    headers.set('authorization', `Bearer ${substitute(request.authToken)}`);
  } else if (request.authType === 'basic' && (request.authUsername ?? '') !== '') {
    const credentials = `${substitute(request.authUsername ?? '')}:${substitute(request.authPassword ?? '')}`;
    // btoa encodes Latin-1 and throws beyond it, the failure the send reports.
    headers.set('authorization', `Basic ${btoa(credentials)}`);
  } else if (request.authType === 'apikey' && (request.authApiKey ?? '') !== '') {
    headers.set(apiKeyHeaderName(request.authApiKeyName).toLowerCase(), substitute(request.authApiKey ?? ''));
  }
  if (wireBody.body && wireBody.contentType && !headers.has('content-type')) {
    headers.set('content-type', wireBody.contentType);
  }
  return Object.fromEntries(headers);
}
