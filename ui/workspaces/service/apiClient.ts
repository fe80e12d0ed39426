/**
 * `ApiClient`: the one client of the service's REST API. On the desktop each
 * call goes through the back end's `send_http_request` (never logged, proxy
 * per the app setting); in a plain browser through the browser HTTP client.
 * Statuses outside 200–299 fail the call with the reply attached, and a 401
 * first tells `onUnauthorized` so the member session can end.
 */
import { invoke } from '../../platform';
import { isSuccessStatus } from '../../responses';
import type { ResponseInfo } from '../../requests';
import { HttpClientError, readReplyBody, sendBrowserRequest, sendBrowserRequestOffThread, type HttpReply } from '../../platform';


export interface ApiClientConfig {
  /** Chosen once, when the client is created. */
  desktop: boolean;
  baseUrl: string;
  /** The member token, or null while signed out; read at each call. */
  readToken(): string | null;
  /** The setting `useSystemProxyForApp`, read at each call. */
  useSystemProxy(): boolean;
  /** Called before a 401 reply fails its call, with the call's path. */
  onUnauthorized(path: string): void;
}

export interface CallOptions {
  /**
   * True when the caller uses nothing of a successful reply but its status:
   * its body is then not read (the import's reply repeats tens of megabytes
   * of what was just sent). A failed reply is always read, for its message.
   */
  ignoreSuccessBody?: boolean;
  /**
   * True when the reply may run to tens of megabytes (a whole workspace
   * tree): the browser then gathers and parses it off the page's thread.
   */
  largeReply?: boolean;
}

/**
 * A body is a JSON-serialisable value sent as JSON text, or a `Blob` that
 * already holds JSON text in UTF-8: the browser sends the blob as it is, so
 * a body of tens of megabytes is neither encoded nor copied on the page's
 * thread.
 */
export interface ApiClient {
  get(path: string, options?: CallOptions): Promise<HttpReply>;
  post(path: string, body?: unknown, options?: CallOptions): Promise<HttpReply>;
  patch(path: string, body?: unknown): Promise<HttpReply>;
  delete(path: string): Promise<HttpReply>;
}

const DEFAULT_ACCEPT = 'application/json, text/plain, */*';

/** Base and path with exactly one "/" between them. */
export function joinUrl(baseUrl: string, path: string): string {
  return `${baseUrl.replace(/\/+$/, '')}/${path.replace(/^\/+/, '')}`;
}

/** None or "" is no body; text goes as it is; anything else as JSON text. */
export function serializeBody(body: unknown): string | null {
  if (body === undefined || body === null || body === '') return null;
  if (typeof body === 'string') return body;
  try {
    return JSON.stringify(body) ?? String(body);
  } catch {
    return String(body);
  }
}


/** One call of the app's own through `send_http_request`, never logged. */
export function sendThroughBackend(
  request: { method: string; url: string; headers: Record<string, string>; body: string | null },
  useSystemProxy: boolean,
): Promise<ResponseInfo> {
  return invoke<ResponseInfo>('send_http_request', {
    requestId: crypto.randomUUID(),
    method: request.method,
    url: request.url,
    headers: request.headers,
    body: request.body,
    multipartParts: null,
    useSystemProxy,
    logRequest: false,
  });
}

function statusError(reply: HttpReply): HttpClientError {
  return new HttpClientError(`Request failed with status code ${reply.status}`, { response: reply });
}

export function createApiClient(config: ApiClientConfig): ApiClient {
  function headersFor(body: string | Blob | null): Record<string, string> {
    const headers: Record<string, string> = { Accept: DEFAULT_ACCEPT };
    // The browser leaves the content type out when nothing is sent.
    if (config.desktop || body !== null) headers['Content-Type'] = 'application/json';
    const token = config.readToken();
    if (token) headers.Authorization = `Bearer ${token}`;
    return headers;
  }

  const readBody = (status: number, contentType: string | undefined, text: string, options: CallOptions) =>
    options.ignoreSuccessBody && isSuccessStatus(status) ? null : readReplyBody(contentType, text);

  async function sendDesktop(method: string, url: string, body: string | Blob | null, options: CallOptions): Promise<HttpReply> {
    // The bridge carries text only.
    const text = body instanceof Blob ? await body.text() : body;
    const info = await sendThroughBackend({ method, url, headers: headersFor(text), body: text }, config.useSystemProxy());
    return {
      status: info.status,
      statusText: info.statusText,
      headers: info.headers,
      data: readBody(info.status, info.contentType, info.body, options),
    };
  }

  async function sendBrowser(method: string, url: string, body: string | Blob | null, options: CallOptions): Promise<HttpReply> {
    if (options.largeReply) return sendBrowserRequestOffThread({ method, url, headers: headersFor(body), body });
    const raw = await sendBrowserRequest({
      method,
      url,
      headers: headersFor(body),
      body,
      skipBody: options.ignoreSuccessBody ? isSuccessStatus : undefined,
    });
    return {
      status: raw.status,
      statusText: raw.statusText,
      headers: raw.headers,
      data: readBody(raw.status, raw.headers['content-type'], raw.text, options),
    };
  }

  async function call(method: string, path: string, payload?: unknown, options: CallOptions = {}): Promise<HttpReply> {
    const url = joinUrl(config.baseUrl, path);
    const body = payload instanceof Blob ? payload : serializeBody(payload);
    const reply = config.desktop ? await sendDesktop(method, url, body, options) : await sendBrowser(method, url, body, options);
    if (isSuccessStatus(reply.status)) return reply;
    if (reply.status === 401) config.onUnauthorized(path);
    throw statusError(reply);
  }

  return {
    get: (path, options) => call('GET', path, undefined, options),
    post: (path, body, options) => call('POST', path, body, options),
    patch: (path, body) => call('PATCH', path, body),
    delete: (path) => call('DELETE', path),
  };
}
