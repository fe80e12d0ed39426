/**
 * The service client of this front end. It is made on first use, so the
 * desktop road and the base URL are read then, not while modules load; a
 * caller (a test, another embedding) may put its own in place instead.
 */
import { isDesktopApp, readReplyBody } from '../../platform';
import { isSuccessStatus } from '../../responses';
import { getAppSettings } from '../../kit';
import { createApiClient, sendThroughBackend, type ApiClient } from './apiClient';
import { endpoints } from './endpoints';
import { expireSession, readMemberToken } from './memberSession';

/** A client of the service at `baseUrl`, bound to the member session and the app's settings. */
export function createServiceClient(baseUrl: string = endpoints.apiBaseUrl): ApiClient {
  return createApiClient({
    desktop: isDesktopApp(),
    baseUrl,
    readToken: readMemberToken,
    useSystemProxy: () => getAppSettings().useSystemProxyForApp,
    // A 401 to a sign-in step ends nothing visible: the step shows its text.
    onUnauthorized: (path) => expireSession({ reason: 'unauthorized', skipRedirect: path.includes('/login') }),
  });
}

let current: ApiClient | null = null;

/** The client every service call goes through. */
export function serviceClient(): ApiClient {
  current ??= createServiceClient();
  return current;
}

/** Puts `client` in place for later calls; null makes a fresh one on next use. */
export function setServiceClient(client: ApiClient | null): void {
  current = client;
}

export interface BackendFetchRequest {
  method: string;
  /** Absolute URL. */
  url: string;
  headers?: Record<string, string>;
  body?: string | null;
}

export interface BackendFetchResult {
  status: number;
  ok: boolean;
  /** Parsed JSON when the reply says JSON and parses, else the text. */
  data: unknown;
  body: string;
}

/**
 * One HTTP call of the app itself through `send_http_request` (desktop
 * only). Never fails on a status; rejects with the command's error string.
 */
export async function backendFetch(request: BackendFetchRequest): Promise<BackendFetchResult> {
  const info = await sendThroughBackend(
    { method: (request.method || 'GET').toUpperCase(), url: request.url, headers: request.headers ?? {}, body: request.body ?? null },
    getAppSettings().useSystemProxyForApp,
  );
  return {
    status: info.status,
    ok: isSuccessStatus(info.status),
    data: readReplyBody(info.contentType, info.body),
    body: info.body,
  };
}
