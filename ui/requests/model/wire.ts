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

// A header name is a token; a value holds no line break or other control
// character, so one header can never smuggle in another.
const headerNameToken = /^[!#$%&'*+\-.^_`|~0-9A-Za-z]+$/;
// eslint-disable-next-line no-control-regex
const headerValueForbidden = /[\u0000-\u0008\u000a-\u001f\u007f]/;
const HEADER_NAME_RULE = "use letters, digits and ! # $ % & ' * + - . ^ _ ` | ~ only, no blanks";

/** Why a header cannot be sent, naming where it came from; both roads stop on it before anything goes out. */
export class HeaderRefusal extends Error {
  override readonly name = 'HeaderRefusal';
}

function checkedHeaderName(name: string, where: string): string {
  if (name === '') throw new HeaderRefusal(`${where}: the name is empty once variables are replaced.`);
  if (!headerNameToken.test(name)) {
    throw new HeaderRefusal(`${where}: ${JSON.stringify(name)} is not a valid header name (${HEADER_NAME_RULE}).`);
  }
  return name;
}

function checkedHeaderValue(value: string, name: string, where: string): string {
  if (headerValueForbidden.test(value)) {
    throw new HeaderRefusal(`${where} (${name}): the value holds a line break or another control character.`);
  }
  return value;
}

/** Base64 of the text's UTF-8 bytes, so any user name or password can be sent. */
export function base64Utf8(text: string): string {
  let binary = '';
  for (const byte of new TextEncoder().encode(text)) binary += String.fromCharCode(byte);
  return btoa(binary);
}

/**
 * The headers a request is sent with, names trimmed and lower-cased: the
 * enabled rows with a name (repeated names joined with ", "), then the
 * authorisation (basic credentials as UTF-8), then the body's content type
 * unless a row already sets one. Throws a `HeaderRefusal` naming the row
 * when a name or value cannot be sent.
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
  request.headers.forEach((row, index) => {
    if (!row.enabled || isBlank(row.key)) return;
    const where = `Header row ${index + 1}`;
    const name = checkedHeaderName(substitute(row.key).trim(), where).toLowerCase();
    const value = checkedHeaderValue(substitute(row.value), name, where);
    const existing = headers.get(name);
    headers.set(name, existing === undefined ? value : `${existing}, ${value}`);
  });
  if (request.authType === 'bearer' && request.authToken !== '') {
    headers.set('authorization', checkedHeaderValue(`Bearer ${substitute(request.authToken)}`, 'Authorization', 'Bearer token'));
  } else if (request.authType === 'basic' && (request.authUsername ?? '') !== '') {
    const credentials = `${substitute(request.authUsername ?? '')}:${substitute(request.authPassword ?? '')}`;
    headers.set('authorization', `Basic ${base64Utf8(credentials)}`);
  } else if (request.authType === 'apikey' && (request.authApiKey ?? '') !== '') {
    const name = checkedHeaderName(apiKeyHeaderName(request.authApiKeyName), 'API key header');
    headers.set(name.toLowerCase(), checkedHeaderValue(substitute(request.authApiKey ?? ''), name, 'API key'));
  }
  if (wireBody.body && wireBody.contentType && !headers.has('content-type')) {
    headers.set('content-type', wireBody.contentType);
  }
  return Object.fromEntries(headers);
}
