/**
 * The plain-browser build's HTTP client: a thin layer over `fetch` whose
 * failures are `HttpClientError`s, so callers can tell a reply that failed
 * (it carries `response`) from a call that got no reply at all.
 */

/** A reply as the layers above see it; `data` is parsed or text. */
export interface HttpReply {
  status: number;
  statusText: string;
  headers: Record<string, string>;
  data: unknown;
}

export class HttpClientError extends Error {
  /** A machine code when the client has one ("ERR_NETWORK"). */
  readonly code?: string;
  /** The reply that failed the call; absent when none arrived. */
  readonly response?: HttpReply;

  constructor(message: string, options: { code?: string; response?: HttpReply; cause?: unknown } = {}) {
    super(message, { cause: options.cause });
    this.name = 'HttpClientError';
    this.code = options.code;
    this.response = options.response;
  }
}

export interface BrowserHttpRequest {
  method: string;
  url: string;
  headers: Record<string, string>;
  /** Sent only when not null; form data goes out as multipart with the browser's boundary. */
  body: string | Blob | FormData | null;
  signal?: AbortSignal;
  /**
   * True for a status whose answer the caller will not use: that answer's
   * body is dropped unread (its text is then empty), so a reply of tens of
   * megabytes is neither downloaded nor decoded.
   */
  skipBody?: (status: number) => boolean;
}

export interface RawBrowserReply {
  status: number;
  statusText: string;
  headers: Record<string, string>;
  text: string;
}

/** The code of a request refused before anything was sent. */
export const INVALID_REQUEST = 'ERR_INVALID_REQUEST';

function controlCharacterFault(what: string, text: string): string | null {
  const control = /[\u0000-\u001f\u007f]/.exec(text);
  if (!control) return null;
  const code = control[0].charCodeAt(0).toString(16).toUpperCase().padStart(2, '0');
  return `The ${what} contains the control character \\x${code}; nothing was sent.`;
}

/**
 * Why a request cannot go out as it was given, or null. `fetch` would send a
 * different request than the one shown: it drops tabs and line breaks from a
 * URL, encodes other control characters, and takes an empty URL as the page's
 * own address. The desktop back end refuses the same requests.
 */
export function requestRefusal(method: string, url: string): HttpClientError | null {
  const fault =
    url === '' ? 'The URL is empty; nothing was sent.' : (controlCharacterFault('URL', url) ?? controlCharacterFault('method', method));
  return fault === null ? null : new HttpClientError(fault, { code: INVALID_REQUEST });
}

function isAbort(error: unknown): boolean {
  return error instanceof DOMException && error.name === 'AbortError';
}

/**
 * Sends one request and reads the whole answer as text. Every status is an
 * answer; an abort rejects with the platform's AbortError; a request that
 * `requestRefusal` refuses rejects with its error, before anything is sent;
 * any other failure rejects with an `HttpClientError` coded "ERR_NETWORK".
 */
export async function sendBrowserRequest(request: BrowserHttpRequest): Promise<RawBrowserReply> {
  const refusal = requestRefusal(request.method, request.url);
  if (refusal) throw refusal;
  try {
    const response = await fetch(request.url, {
      method: request.method,
      headers: request.headers,
      body: request.body ?? undefined,
      signal: request.signal,
    });
    const headers: Record<string, string> = {};
    response.headers.forEach((value, name) => {
      headers[name] = value;
    });
    if (request.skipBody?.(response.status)) {
      await response.body?.cancel();
      return { status: response.status, statusText: response.statusText, headers, text: '' };
    }
    return { status: response.status, statusText: response.statusText, headers, text: await response.text() };
  } catch (error) {
    if (isAbort(error) || request.signal?.aborted) throw error;
    const message = error instanceof Error ? error.message : String(error);
    throw new HttpClientError(message || 'Network Error', { code: 'ERR_NETWORK', cause: error });
  }
}
