import { readAuth, writeAuth } from './auth';
import { readBody, readBodyType, writeBody, writeBodyType } from './body';
import { newLocalId } from './localId';
import { normalizeMethod } from './methods';
import { readKeyValueRows, writeKeyValueRows } from './rows';
import { toStoredResponse } from './storedResponse';
import type {
  BodyField,
  EditorRequest,
  ExamplePayload,
  ExampleRecordInput,
  RequestRecordInput,
  ServerRequestPayload,
  StoredResponseInfo,
} from './types';
import { paramsFromUrl, urlShowingRows } from './url';
import { valueAsText } from './values';

/** A new unsaved request with nothing filled in. */
export function newRequestTab(name = 'New Request', method = 'GET'): EditorRequest {
  return {
    id: newLocalId(),
    type: 'request',
    name,
    method,
    url: '',
    ...emptyContent(),
  };
}

/** An enabled, empty text field. */
export function newBodyField(): BodyField {
  return { id: newLocalId(), key: '', value: '', enabled: true, fieldType: 'text', comment: '' };
}

/**
 * A copy whose rows are the copy's own: stores hold their own copies, never
 * shared records. Texts are shared, as they cannot change, so a large body is
 * neither copied nor read.
 */
export function cloneRequest(request: EditorRequest): EditorRequest {
  return {
    ...request,
    params: request.params.map((row) => ({ ...row })),
    headers: request.headers.map((row) => ({ ...row })),
    bodyFields: request.bodyFields.map((field) => ({ ...field })),
  };
}

function readRowsAndBody(record: RequestRecordInput | ExampleRecordInput) {
  const bodyType = readBodyType(record.body_type ?? 'none');
  return {
    params: readKeyValueRows(record.params),
    headers: readKeyValueRows(record.headers),
    bodyType,
    ...readBody(record.body, bodyType, record.body_type),
  };
}

/**
 * The editor's request for a service record; `tabId` keeps an open tab's id.
 * The parameters are the stored rows, disabled ones included; a record that
 * stores none but has a query in its URL gets one row per query entry. The
 * URL bar then shows what a send puts out: a record written by another
 * client whose URL disagrees with its rows gets its query from the rows.
 */
export function fromServerRequest(record: RequestRecordInput, tabId?: string): EditorRequest {
  const storedUrl = valueAsText(record.url);
  const read = readRowsAndBody(record);
  const params = read.params.length > 0 ? read.params : paramsFromUrl(storedUrl, []);
  return {
    id: tabId ?? `srv:${valueAsText(record.id)}`,
    type: 'request',
    name: valueAsText(record.name),
    method: normalizeMethod(record.method),
    url: urlShowingRows(storedUrl, params),
    ...read,
    params,
    ...readAuth(record.auth_type, record.auth),
  };
}

function exampleIdentity(example: ExampleRecordInput, requestMethod: unknown, requestUrl: unknown) {
  const ownMethod = valueAsText(example.method).trim();
  return {
    id: `ex:${valueAsText(example.id)}`,
    type: 'request' as const,
    name: valueAsText(example.name),
    method: normalizeMethod(ownMethod === '' ? requestMethod : ownMethod),
    url: valueAsText(example.url) || valueAsText(requestUrl),
  };
}

/** The editor's request for an example; examples carry no authorisation. */
export function fromExampleRecord(example: ExampleRecordInput, requestMethod: unknown, requestUrl: unknown): EditorRequest {
  return {
    ...exampleIdentity(example, requestMethod, requestUrl),
    ...readRowsAndBody(example),
    authType: 'none',
    authToken: '',
  };
}

/** The placeholder of an example tab until the example's detail arrives. */
export function exampleTabRequest(example: ExampleRecordInput, requestMethod: unknown, requestUrl: unknown): EditorRequest {
  return {
    ...exampleIdentity(example, requestMethod, requestUrl),
    ...emptyContent(),
  };
}

/** What a tab edits, before anything is filled in (fresh lists each call). */
function emptyContent() {
  return {
    params: [],
    headers: [],
    body: '',
    bodyFields: [],
    bodyType: 'none',
    authType: 'none',
    authToken: '',
  } satisfies Partial<EditorRequest>;
}

function requestContent(request: EditorRequest) {
  return {
    params: JSON.stringify(writeKeyValueRows(request.params)),
    body_type: writeBodyType(request.bodyType),
    body: writeBody(request),
    headers: JSON.stringify(writeKeyValueRows(request.headers)),
  };
}

/** The request as the service stores it. */
export function toServerRequest(request: EditorRequest): ServerRequestPayload {
  const { params, body_type, body, headers } = requestContent(request);
  return {
    name: request.name,
    method: request.method,
    url: request.url,
    params,
    body_type,
    body,
    headers,
    ...writeAuth(request),
  };
}

/** An example's request part and, when given, its stored response. */
export function toExamplePayload(request: EditorRequest, response?: StoredResponseInfo | null): ExamplePayload {
  return {
    method: request.method,
    url: request.url,
    ...requestContent(request),
    ...(response ? toStoredResponse(response) : {}),
  };
}
