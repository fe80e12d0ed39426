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
