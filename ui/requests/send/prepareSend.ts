/**
 * The checks and encoding between a tab's request and the transport: the
 * URL with variables replaced, its scheme and validity, headers with the
 * authorisation, local file paths and the body. Pure apart from the page's
 * file-path memory.
 */
import { missingFileMessage, recallFilePaths } from '../filePaths/filePathMemory';
import { buildRequestUrl } from '../model/url';
import { buildRequestBody, buildRequestHeaders } from '../model/wire';
import type { EditorRequest, Variable } from '../model/types';
import { formatReference, substituteVariables, unresolvedVariableNames } from '../model/variables';
import { formatRequestError, type OutgoingRequest } from '../transport';

export interface AttemptedRequest {
  method: string;
  url: string;
}

export type PreparedSend =
  | { ok: true; request: OutgoingRequest; attempted: AttemptedRequest }
  | { ok: false; message: string; attempted: AttemptedRequest };

export const EMPTY_URL_MESSAGE = 'Please enter a URL';
const UNRESOLVED_HINT = 'Open Environments and add a value, or enable the variable for this project.';
const httpScheme = /^https?:\/\//i;

export function unresolvedUrlMessage(names: readonly string[]): string {
  return `Environment variable not resolved: ${names.map(formatReference).join(', ')}\n${UNRESOLVED_HINT}`;
}

function isAbsoluteUrl(url: string): boolean {
  try {
    new URL(url);
    return true;
  } catch {
    return false;
  }
}

/**
 * Everything a send needs, or the message that stops it with the request it
 * attempted. `requestId` finds the remembered local paths of file fields.
 */
export function prepareSend(
  request: EditorRequest,
  variables: readonly Variable[],
  requestId: number | undefined,
  useSystemProxy: boolean,
): PreparedSend {
  const method = request.method;
  const substitute = (text: string) => substituteVariables(text, variables);
  const trimmed = request.url.trim();
  const substituted = substitute(trimmed).trim();
  if (substituted === '') return { ok: false, message: EMPTY_URL_MESSAGE, attempted: { method, url: trimmed } };
  const withScheme = httpScheme.test(substituted) ? substituted : `http://${substituted}`;
  const unresolved = unresolvedVariableNames(withScheme);
  if (unresolved.length > 0) {
    return { ok: false, message: unresolvedUrlMessage(unresolved), attempted: { method, url: withScheme } };
  }
  const url = buildRequestUrl(request.url, request.params, substitute);
  if (url === '' || !isAbsoluteUrl(url)) {
    return { ok: false, message: `Invalid URL: ${withScheme}`, attempted: { method, url: withScheme } };
  }
  const attempted = { method, url };
  const bodyFields = recallFilePaths(requestId, request.bodyFields);
  const missing = missingFileMessage(bodyFields);
  if (missing) return { ok: false, message: missing, attempted };
  try {
    const wire = buildRequestBody({ ...request, bodyFields }, substitute);
    const headers = buildRequestHeaders(request, wire, substitute);
    return {
      ok: true,
      attempted,
      request: {
        method,
        url,
        headers,
        body: wire.body ?? '',
        ...(wire.multipartParts ? { multipartParts: wire.multipartParts } : {}),
        useSystemProxy,
      },
    };
  } catch (error) {
    return { ok: false, message: formatRequestError(error), attempted };
  }
}
