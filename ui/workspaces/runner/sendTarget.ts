/**
 * Sends one saved request of a run: its URL, headers and body built the way
 * the editor builds them, with the run's variables.
 */
import {
  buildRequestBody,
  buildRequestHeaders,
  buildRequestUrl,
  fromServerRequest,
  substituteVariables,
  type OutgoingRequest,
  type StoredResponseInfo,
  type Variable,
} from '../../requests';
import { isDesktopApp } from '../../platform';
import type { RequestRecord } from '../service/records';

export const RUN_MESSAGES = {
  missingUrl: 'Missing URL',
  noResponse: 'No response',
  requestFailed: 'Request failed',
  timedOut: 'No answer within 20 s',
  exampleSaveFailed: 'Response received but example save failed',
  cancelled: 'Cancelled',
  finished: 'Auto request run finished',
} as const;

/** The back end gives a whole exchange 20 s; the browser build holds each send to the same. */
export const SEND_TIME_LIMIT_MS = 20_000;

/**
 * The limit of one send of a run: none inside the desktop shell, whose back
 * end already ends an exchange after 20 s; in a browser, which would wait on
 * a silent server for ever, the same 20 s, so a stopped run always ends.
 */
export function sendTimeLimit(): AbortSignal | undefined {
  if (isDesktopApp()) return undefined;
  const limit = new AbortController();
  setTimeout(() => limit.abort(new DOMException('The send took longer than 20 s.', 'TimeoutError')), SEND_TIME_LIMIT_MS);
  return limit.signal;
}

export interface TargetSender {
  perform(request: OutgoingRequest, signal?: AbortSignal): Promise<StoredResponseInfo | null | undefined>;
  /** A new time limit for one send, or none where the transport keeps its own. */
  timeLimit(): AbortSignal | undefined;
  useSystemProxy: boolean;
}

export type SendOutcome = { ok: true; response: StoredResponseInfo } | { ok: false; message: string };

/** The request as sent, or the failure that stops it before it goes out. */
export function outgoingRequest(
  record: RequestRecord,
  variables: readonly Variable[],
  useSystemProxy: boolean,
): { ok: true; request: OutgoingRequest } | { ok: false; message: string } {
  const request = fromServerRequest(record);
  const substitute = (text: string) => substituteVariables(text, variables);
  const url = buildRequestUrl(request.url, request.params, substitute);
  if (url === '') return { ok: false, message: RUN_MESSAGES.missingUrl };
  // Saved file fields carry no local path, so only text parts go out.
  const wire = buildRequestBody(request, substitute);
  const headers = buildRequestHeaders(request, wire, substitute);
  const multipart = wire.multipartParts?.length ? wire.multipartParts : null;
  return {
    ok: true,
    request: {
      method: request.method,
      url,
      headers,
      body: multipart ? '' : (wire.body ?? ''),
      ...(multipart ? { multipartParts: multipart } : {}),
      useSystemProxy,
    },
  };
}

export async function sendTarget(record: RequestRecord, variables: readonly Variable[], sender: TargetSender): Promise<SendOutcome> {
  let signal: AbortSignal | undefined;
  try {
    const built = outgoingRequest(record, variables, sender.useSystemProxy);
    if (!built.ok) return built;
    signal = sender.timeLimit();
    const response = await sender.perform(built.request, signal);
    return response ? { ok: true, response } : { ok: false, message: RUN_MESSAGES.noResponse };
  } catch (error) {
    if (signal?.aborted) return { ok: false, message: RUN_MESSAGES.timedOut };
    // The back end rejects with a bare text, which says too little to show.
    const message = error instanceof Error && error.message !== '' ? error.message : RUN_MESSAGES.requestFailed;
    return { ok: false, message };
  }
}
