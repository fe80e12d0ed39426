import type { Folder, RequestRecord } from '../service/records';

/** A documented row of a request's parameters or headers. */
export interface DocsRow {
  key: string;
  value: string;
  description: string;
}

/** One request of the project, flattened for the documentation. */
export interface DocsSourceEndpoint {
  method: string;
  name: string;
  url: string;
  /** Every row, disabled ones included. */
  params: DocsRow[];
  headers: DocsRow[];
  body: string;
  /** The folder path, " / " between the names. */
  group: string;
  /** The stored response of the request's first example, when it has one. */
  responseRaw?: unknown;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** A row list from its stored form (a JSON text or a list); anything else gives no rows. */
function readRows(stored: unknown): DocsRow[] {
  let value = stored;
  if (typeof stored === 'string') {
    try {
      value = JSON.parse(stored);
    } catch {
      return [];
    }
  }
  if (!Array.isArray(value)) return [];
  return value
    .filter((row): row is Record<string, unknown> => typeof row === 'object' && row !== null && !Array.isArray(row))
    .map((row) => ({ key: text(row.key), value: text(row.value), description: text(row.description) }));
}

function bodyText(body: unknown): string {
  if (body === null || body === undefined) return '';
  if (typeof body === 'string') return body;
  return JSON.stringify(body, null, 2) ?? '';
}

function isBlank(value: unknown): boolean {
  return value === null || value === undefined || (typeof value === 'string' && value === '');
}

function endpointOf(request: RequestRecord, group: string): DocsSourceEndpoint {
  const method = text(request.method).toUpperCase();
  const response = request.examples[0]?.response;
  return {
    method: method === '' ? 'GET' : method,
    name: text(request.name),
    url: text(request.url),
    params: readRows(request.params),
    headers: readRows(request.headers),
    body: bodyText(request.body),
    group,
    ...(isBlank(response) ? {} : { responseRaw: response }),
  };
}

/** Every request below the folders, depth first: a folder's own requests, then its child folders. */
export function flattenDocsEndpoints(folders: readonly Folder[], prefix = ''): DocsSourceEndpoint[] {
  const endpoints: DocsSourceEndpoint[] = [];
  for (const folder of folders) {
    const group = prefix === '' ? folder.name : `${prefix} / ${folder.name}`;
    for (const request of folder.requests) endpoints.push(endpointOf(request, group));
    endpoints.push(...flattenDocsEndpoints(folder.children, group));
  }
  return endpoints;
}
