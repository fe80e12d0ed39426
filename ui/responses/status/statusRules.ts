export type StatusKind = 'idle' | 'success' | 'redirect' | 'client' | 'server';

/** A 2xx status: the `ok` of a response, the success of a service call. */
export function isSuccessStatus(status: number): boolean {
  return status >= 200 && status <= 299;
}

/** How the response panel colours a status code. */
export function statusKind(status: number): StatusKind {
  if (!Number.isFinite(status) || status < 200) return 'idle';
  if (status < 300) return 'success';
  if (status < 400) return 'redirect';
  if (status < 500) return 'client';
  return 'server';
}

const defaultStatusTexts: Readonly<Record<number, string>> = {
  200: 'OK',
  201: 'Created',
  204: 'No Content',
  301: 'Moved Permanently',
  302: 'Found',
  304: 'Not Modified',
  400: 'Bad Request',
  401: 'Unauthorized',
  403: 'Forbidden',
  404: 'Not Found',
  409: 'Conflict',
  422: 'Unprocessable Entity',
  429: 'Too Many Requests',
  500: 'Internal Server Error',
  502: 'Bad Gateway',
  503: 'Service Unavailable',
};

/** The reason phrase offered for a status code, or the empty text. */
export function defaultStatusText(status: number): string {
  return defaultStatusTexts[status] ?? '';
}

/** The status codes offered as presets, grouped by kind. */
export const statusPresets: ReadonlyArray<{ kind: StatusKind; codes: readonly number[] }> = [
  { kind: 'success', codes: [200, 201, 204] },
  { kind: 'client', codes: [400, 401, 403, 404, 422] },
  { kind: 'server', codes: [500, 502, 503] },
];

/** A typed status code: an integer from 100 to 599, else null. */
export function parseStatusCode(text: string): number | null {
  if (text.trim() === '') return null;
  const code = Number(text);
  return Number.isInteger(code) && code >= 100 && code <= 599 ? code : null;
}
