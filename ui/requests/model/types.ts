import type { StoredResponseInfo } from '../../responses';

export type { StoredResponseInfo };
/** One row of the parameter or header table. `id` is local and never sent to the service. */
export interface KeyValueRow {
  id: string;
  key: string;
  value: string;
  enabled: boolean;
  comment?: string;
}

export type BodyFieldType = 'text' | 'file';

/**
 * One field of a form or multipart body. For a file field `value` holds the
 * file name; `filePath` is the chosen file on this device and never leaves it.
 */
export interface BodyField {
  id: string;
  key: string;
  value: string;
  enabled: boolean;
  fieldType: BodyFieldType;
  filePath?: string;
  comment?: string;
}

export type BodyType = 'none' | 'json' | 'multipart' | 'form_urlencoded';
export type AuthType = 'none' | 'bearer' | 'basic' | 'apikey';

/** One request as a tab edits it; every text may hold `{{name}}` references. */
export interface EditorRequest {
  /** "srv:" + service id, "ex:" + example id, or a local id. */
  id: string;
  type: 'request';
  name: string;
  method: string;
  /** As typed; may lack a scheme. */
  url: string;
  params: KeyValueRow[];
  headers: KeyValueRow[];
  /** The JSON body as edited, comments allowed. */
  body: string;
  bodyFields: BodyField[];
  bodyType: BodyType;
  authType: AuthType;
  authToken: string;
  authUsername?: string;
  authPassword?: string;
  /** Empty or absent means "X-API-Key". */
  authApiKeyName?: string;
  authApiKey?: string;
}

/** One row as the service keeps it inside its `params`, `headers` and form `body` texts. */
export interface RowRecord {
  key: string;
  value: string;
  type?: BodyFieldType;
  disabled: boolean;
  order: number;
  status: 0 | 1;
  description?: string;
}

/** One element of the `multipartParts` argument of `send_http_request`. */
export type MultipartPartPayload =
  | { kind: 'text'; fieldName: string; value: string }
  | { kind: 'file'; fieldName: string; filePath: string; fileName: string };

/** A request body encoded for sending. */
export interface WireBody {
  body: string | null;
  /** Present only when `body` is set. */
  contentType?: string;
  /** Present only for a multipart body with at least one part. */
  multipartParts?: MultipartPartPayload[];
}


/** Stored as JSON text in an example's `response_info`. */
export interface ExampleResponseInfo {
  status: number;
  message: string;
  headers: Record<string, string>;
  timeMs: number;
  sizeBytes: number;
  contentType: string;
}

/**
 * A request as the service sends it. Read leniently: any member may be
 * missing or of another type, so every field is `unknown`.
 */
export interface RequestRecordInput {
  id?: unknown;
  name?: unknown;
  method?: unknown;
  url?: unknown;
  params?: unknown;
  headers?: unknown;
  body_type?: unknown;
  body?: unknown;
  auth_type?: unknown;
  auth?: unknown;
}

/** An example as the service sends it, read as leniently as a request. */
export interface ExampleRecordInput {
  id?: unknown;
  name?: unknown;
  method?: unknown;
  url?: unknown;
  params?: unknown;
  headers?: unknown;
  body_type?: unknown;
  body?: unknown;
  status?: unknown;
  response?: unknown;
  response_info?: unknown;
}

/** The request as written to the service, members in the service's order. */
export interface ServerRequestPayload {
  name: string;
  method: string;
  url: string;
  params: string;
  body_type: string;
  body: string;
  headers: string;
  auth_type: string;
  auth: string;
  auth_send: string;
}

export interface StoredResponsePayload {
  response: string;
  response_info: string;
}

export interface ExamplePayload {
  method: string;
  url: string;
  params: string;
  body_type: string;
  body: string;
  headers: string;
  response?: string;
  response_info?: string;
}

/** A project environment variable as substitution uses it. */
export interface Variable {
  name: string;
  value: string;
}

/** Replaces `{{name}}` references in a text; the identity when nothing is substituted. */
export type Substitute = (text: string) => string;
