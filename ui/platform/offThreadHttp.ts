import { HttpClientError, sendBrowserRequest, type BrowserHttpRequest, type HttpReply } from './browserHttpClient';
import type { HttpWorkerReply, HttpWorkerRequest } from './httpWorker';
import { reattachTexts } from './largeValueTransfer';
import { readReplyBody } from './replyBody';

interface Pending {
  resolve: (reply: HttpReply) => void;
  reject: (error: Error) => void;
  /** The answer's outline once it came, and how many batches of its texts are still to come. */
  answer?: HttpReply;
  batchesLeft?: number;
}

let worker: Worker | null = null;
let nextId = 1;
const pending = new Map<number, Pending>();

const networkError = (message: string, cause?: unknown) =>
  new HttpClientError(message || 'Network Error', { code: 'ERR_NETWORK', cause });

/** The worker, started on first use; one that failed is dropped so the next call starts it again. */
function httpWorker(): Worker {
  if (worker) return worker;
  const started = new Worker(new URL('./httpWorker.ts', import.meta.url), { type: 'module' });
  started.onmessage = (event: MessageEvent<HttpWorkerReply>) => {
    const reply = event.data;
    const entry = pending.get(reply.id);
    if (!entry) return;
    if (!reply.ok) {
      pending.delete(reply.id);
      entry.reject(networkError(reply.message));
      return;
    }
    if ('texts' in reply) {
      reattachTexts(entry.answer!.data, reply.texts);
      entry.batchesLeft! -= 1;
    } else {
      entry.answer = { status: reply.status, statusText: reply.statusText, headers: reply.headers, data: reply.data };
      entry.batchesLeft = reply.batches;
    }
    if (entry.batchesLeft! > 0) return;
    pending.delete(reply.id);
    // Each message was a short step; what the caller does with the whole
    // answer runs in a task of its own, so it never adds to the last one.
    const answer = entry.answer!;
    setTimeout(() => entry.resolve(answer), 0);
  };
  started.onerror = (event) => {
    event.preventDefault();
    started.terminate();
    if (worker === started) worker = null;
    const failed = [...pending.values()];
    pending.clear();
    for (const { reject } of failed) reject(networkError(event.message));
  };
  worker = started;
  return started;
}

/**
 * Sends one request like `sendBrowserRequest`, but gathers and parses the
 * answer in a worker where there are workers: for answers that may run to
 * tens of megabytes. `data` is the body parsed as JSON when the answer says
 * JSON, else its text. A failure without an answer rejects with an
 * `HttpClientError` coded "ERR_NETWORK".
 */
export async function sendBrowserRequestOffThread(request: Omit<BrowserHttpRequest, 'body' | 'signal' | 'skipBody'> & { body: string | Blob | null }): Promise<HttpReply> {
  if (typeof Worker === 'undefined') {
    const raw = await sendBrowserRequest(request);
    return { status: raw.status, statusText: raw.statusText, headers: raw.headers, data: readReplyBody(raw.headers['content-type'], raw.text) };
  }
  return new Promise<HttpReply>((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject });
    const message: HttpWorkerRequest = { id, method: request.method, url: request.url, headers: request.headers, body: request.body };
    httpWorker().postMessage(message);
  });
}
