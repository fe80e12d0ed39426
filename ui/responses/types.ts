// The one response shape the page holds and the back end's display store keeps.

/** The one response shape the front end holds and the response-display store keeps. */
export interface StoredResponseInfo {
  status: number;
  statusText: string;
  ok: boolean;
  timeMs: number;
  sizeBytes: number;
  headers: Record<string, string>;
  body: string;
  contentType: string;
}

/** The request that was attempted when sending failed. */
export interface StoredFailedRequest {
  method: string;
  url: string;
}

/** What the response panel shows for one editor tab. */
export interface ResponseDisplayEntry {
  response: StoredResponseInfo | null;
  errorMessage: string | null;
  failedRequest: StoredFailedRequest | null;
  cancelled: boolean;
}

/** "example:" + example id, else "request:" + request id, else "tab:" + tab id. */
export type ResponseDisplayKey = string;

/** The whole display store as loaded: keys least recently used first, and their entries. */
export interface ResponseDisplaySnapshot {
  order: ResponseDisplayKey[];
  entries: Record<ResponseDisplayKey, ResponseDisplayEntry>;
}
