/**
 * `performHttpRequest`: the one road of a prepared user request. Inside the
 * desktop shell the back end sends it (`send_http_request`, logged) and an
 * abort cancels it there; in a plain browser the browser client sends it.
 */
import { invoke, isDesktopApp } from '../platform';
import { getAppSettings } from '../kit';
import { HttpClientError, sendBrowserRequest } from '../platform';
import { isSuccessStatus } from '../responses';
import type { MultipartPartPayload, StoredResponseInfo } from './model/types';
import { utf8Length } from './model/values';

export interface OutgoingRequest {
  method: string;
  url: string;
  headers: Record<string, string>;
  /** The empty text means no body. */
  body: string;
  /** Desktop only. */
  multipartParts?: MultipartPartPayload[];
  /** Absent or null: the setting `useSystemProxyForRequests`. */
  useSystemProxy?: boolean | null;
}

/** The answer of the back end's `send_http_request`. */
export interface ResponseInfo {
  body: string;
  contentType: string;
  status: number;
  statusText: string;
  timeMs: number;
  sizeBytes: number;
  headers: Record<string, string>;
}

function abortError(): DOMException {
  return new DOMException('The operation was aborted.', 'AbortError');
}

export function performHttpRequest(request: OutgoingRequest, signal?: AbortSignal): Promise<StoredResponseInfo> {
  if (signal?.aborted) return Promise.reject(abortError());
  const useSystemProxy = request.useSystemProxy ?? getAppSettings().useSystemProxyForRequests;
  const resolved = { ...request, useSystemProxy };
  return isDesktopApp() ? sendViaBackend(resolved, signal) : sendViaBrowser(resolved, signal);
}

export function sendViaBackend(request: OutgoingRequest, signal?: AbortSignal): Promise<StoredResponseInfo> {
  if (signal?.aborted) return Promise.reject(abortError());
  const requestId = crypto.randomUUID();
  return new Promise<StoredResponseInfo>((resolve, reject) => {
    const onAbort = () => {
      void invoke('cancel_http_request', { requestId }).catch(() => {});
      reject(abortError());
    };
    // Not aborted yet: that was checked above, and nothing has waited since.
    signal?.addEventListener('abort', onAbort, { once: true });
    // Whichever settles first wins; a late answer after an abort is dropped,
    // and an abort after the answer has nothing left to cancel.
    invoke<ResponseInfo>('send_http_request', {
      requestId,
      method: request.method,
      url: request.url,
      headers: request.headers,
      body: request.body === '' ? null : request.body,
      multipartParts: request.multipartParts ?? null,
      useSystemProxy: request.useSystemProxy ?? false,
      logRequest: true,
    })
      .finally(() => signal?.removeEventListener('abort', onAbort))
      .then(
        (info) =>
          resolve({
            status: info.status,
            statusText: info.statusText,
            ok: isSuccessStatus(info.status),
            timeMs: info.timeMs,
            sizeBytes: info.sizeBytes,
            headers: info.headers,
            body: info.body,
            contentType: info.contentType,
          }),
        reject,
      );
  });
}

/** The browser client's headers as texts; lists joined with ", ". */
export function normalizeResponseHeaders(headers: Record<string, unknown>): Record<string, string> {
  const result: Record<string, string> = {};
  for (const [name, value] of Object.entries(headers)) {
    if (value === null || value === undefined) continue;
    result[name] = Array.isArray(value) ? value.join(', ') : String(value);
  }
  return result;
}

export function makeStoredResponseInfo(
  status: number,
  statusText: string,
  headers: Record<string, string>,
  body: string,
  timeMs: number,
): StoredResponseInfo {
  return {
    status,
    statusText,
    ok: isSuccessStatus(status),
    timeMs,
    sizeBytes: utf8Length(body),
    headers,
    body,
    contentType: headers['content-type'] ?? 'text/plain',
  };
}

/** Shown when a multipart body names a local file, which a page cannot read by path. */
export const BROWSER_FILE_PART_MESSAGE =
  'Files cannot be sent from the browser: use the desktop app to send this request with its file fields.';

/**
 * The multipart parts as form data of their text parts. A page cannot read a
 * local file by its path, so a file part stops the send instead of an empty
 * body going out as if it were the request.
 */
function browserFormData(parts: readonly MultipartPartPayload[]): FormData {
  if (parts.some((part) => part.kind === 'file')) throw new Error(BROWSER_FILE_PART_MESSAGE);
  const form = new FormData();
  for (const part of parts) if (part.kind !== 'file') form.append(part.fieldName, part.value);
  return form;
}

/** Without the member's own multipart type, whose boundary could not match the browser's. */
function withoutMultipartType(headers: Record<string, string>): Record<string, string> {
  return Object.fromEntries(
    Object.entries(headers).filter(
      ([name, value]) => !(name.toLowerCase() === 'content-type' && /^\s*multipart\/form-data/i.test(value)),
    ),
  );
}

export async function sendViaBrowser(request: OutgoingRequest, signal?: AbortSignal): Promise<StoredResponseInfo> {
  if (signal?.aborted) throw abortError();
  const multipart = request.multipartParts?.length ? request.multipartParts : null;
  const body = multipart ? browserFormData(multipart) : request.body === '' ? null : request.body;
  const started = performance.now();
  try {
    const reply = await sendBrowserRequest({
      method: request.method,
      url: request.url,
      headers: multipart ? withoutMultipartType(request.headers) : request.headers,
      body,
      signal,
    });
    const timeMs = performance.now() - started;
    return makeStoredResponseInfo(
      reply.status,
      reply.statusText || '',
      normalizeResponseHeaders(reply.headers),
      reply.text ?? '',
      timeMs,
    );
  } catch (error) {
    if (signal?.aborted) throw abortError();
    throw error;
  }
}

/** Response data as text for an error message. */
export function formatErrorData(data: unknown): string {
  if (data === null || data === undefined || data === '') return '';
  if (typeof data === 'string') return data;
  try {
    return JSON.stringify(data, null, 2) ?? String(data);
  } catch {
    return String(data);
  }
}

const ERROR_DATA_LIMIT = 4000;

function formatClientError(error: HttpClientError): string {
  const lines: string[] = [];
  if (error.code) lines.push(`Code: ${error.code}`);
  if (error.message) lines.push(error.message);
  if (error.response) {
    const { status, statusText } = error.response;
    lines.push(`Status: ${status}${statusText ? ` ${statusText}` : ''}`);
    const data = formatErrorData(error.response.data);
    if (data) lines.push(data.length > ERROR_DATA_LIMIT ? `${data.slice(0, ERROR_DATA_LIMIT)}\n…` : data);
  }
  return lines.length > 0 ? lines.join('\n') : 'Request failed';
}

/** The text shown for a failed send. */
export function formatRequestError(error: unknown): string {
  if (error === null || error === undefined) return 'Unknown error';
  if (error instanceof HttpClientError) return formatClientError(error);
  if (typeof error === 'string') return error;
  if (error instanceof Error || error instanceof DOMException) return error.message || error.name || 'Request failed';
  if (typeof error === 'object') {
    const message = (error as { message?: unknown }).message;
    if (typeof message === 'string' && message.trim()) return message;
  }
  return String(error);
}
