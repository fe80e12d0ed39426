/**
 * The service client of this front end, created once while the module
 * loads; the desktop road is chosen at that moment.
 */
import { isDesktopApp } from '../platform';
import { isSuccessStatus } from '../responses';
import { getAppSettings } from '../kit';
import { createApiClient, readReplyBody, sendThroughBackend } from './apiClient';
import { endpoints } from './endpoints';
import { expireSession, readMemberToken } from './memberSession';

export const apiClient = createApiClient({
  desktop: isDesktopApp(),
  baseUrl: endpoints.apiBaseUrl,
  readToken: readMemberToken,
  useSystemProxy: () => getAppSettings().useSystemProxyForApp,
  // A 401 to a sign-in step ends nothing visible: the step shows its text.
  onUnauthorized: (path) => expireSession({ reason: 'unauthorized', skipRedirect: path.includes('/login') }),
});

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
