import { apiKeyHeaderName } from '../model/auth';
import { buildRequestUrl } from '../model/url';
import { base64Utf8, buildRequestBody } from '../model/wire';
import type { EditorRequest, Variable } from '../model/types';
import { substituteVariables, unresolvedVariableNames } from '../model/variables';

/** What every snippet generator writes code for. Header names are unique without regard to case. */
export interface SnippetRequest {
  method: string;
  url: string;
  headers: Array<[name: string, value: string]>;
  body: string | null;
}

/**
 * Header rows merged as a send merges them: names compare without case (the
 * first spelling is kept), repeated values are joined with ", ".
 */
class HeaderList {
  private readonly entries: Array<[string, string]> = [];

  private find(name: string): [string, string] | undefined {
    const lower = name.toLowerCase();
    return this.entries.find(([existing]) => existing.toLowerCase() === lower);
  }

  append(name: string, value: string): void {
    const entry = this.find(name);
    if (entry) entry[1] = `${entry[1]}, ${value}`;
    else this.entries.push([name, value]);
  }

  /** Replaces the value of a header of that name in its place, or appends it. */
  set(name: string, value: string): void {
    const entry = this.find(name);
    if (entry) entry[1] = value;
    else this.entries.push([name, value]);
  }

  has(name: string): boolean {
    return this.find(name) !== undefined;
  }

  list(): Array<[string, string]> {
    return this.entries.map(([name, value]) => [name, value]);
  }
}

/** The URL in the URL standard's form; left as typed while a reference stays unresolved, so it reads "{{name}}". */
function serialiseUrl(url: string): string {
  if (unresolvedVariableNames(url).length > 0 || !URL.canParse(url)) return url;
  return new URL(url).href;
}

/** The request of a tab as the snippets show it, or null when its URL is empty. */
export function buildSnippetRequest(request: EditorRequest, variables: readonly Variable[]): SnippetRequest | null {
  const substitute = (text: string) => substituteVariables(text, variables);
  const url = buildRequestUrl(request.url, request.params, substitute);
  if (url === '') return null;

  const headers = new HeaderList();
  for (const row of request.headers) {
    // Names are trimmed as a send trims them.
    if (!row.enabled || row.key.trim() === '') continue;
    headers.append(substitute(row.key).trim(), substitute(row.value));
  }
  if (request.authType === 'bearer' && request.authToken !== '') {
    headers.set('Authorization', `Bearer ${substitute(request.authToken)}`);
  } else if (request.authType === 'basic' && (request.authUsername ?? '') !== '') {
    const credentials = `${substitute(request.authUsername ?? '')}:${substitute(request.authPassword ?? '')}`;
    headers.set('Authorization', `Basic ${base64Utf8(credentials)}`);
  } else if (request.authType === 'apikey' && (request.authApiKey ?? '') !== '') {
    headers.set(apiKeyHeaderName(request.authApiKeyName), substitute(request.authApiKey ?? ''));
  }

  const wire = buildRequestBody(request, substitute);
  let body = wire.body;
  if (wire.multipartParts) {
    const parts = wire.multipartParts.map((part) =>
      part.kind === 'file' ? `${part.fieldName}=@${part.fileName}` : `${part.fieldName}=${part.value}`,
    );
    body = `// multipart: ${parts.join(', ')}`;
  }
  if (body !== null && wire.contentType && !headers.has('content-type')) headers.append('Content-Type', wire.contentType);

  return { method: request.method, url: serialiseUrl(url), headers: headers.list(), body };
}
