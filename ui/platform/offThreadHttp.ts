import { HttpClientError, requestRefusal, sendBrowserRequest, type BrowserHttpRequest, type HttpReply } from './browserHttpClient';
import type { HttpWorkerReply, HttpWorkerRequest } from './httpWorker';
import { reattachTexts } from './largeValueTransfer';
import { readReplyBody } from './replyBody';
import { workerChannel } from './workerChannel';

const networkError = (message: string, cause?: unknown) =>
  new HttpClientError(message || 'Network Error', { code: 'ERR_NETWORK', cause });

const httpWorker = workerChannel<HttpWorkerReply>(() => new Worker(new URL('./httpWorker.ts', import.meta.url), { type: 'module' }), '');

/**
 * Sends one request like `sendBrowserRequest`, but gathers and parses the
 * answer in a worker where there are workers: for answers that may run to
 * tens of megabytes. `data` is the body parsed as JSON when the answer says
 * JSON, else its text. A request that `requestRefusal` refuses rejects with
 * its error, before anything is sent; a failure without an answer rejects
 * with an `HttpClientError` coded "ERR_NETWORK".
 */
export async function sendBrowserRequestOffThread(request: Omit<BrowserHttpRequest, 'body' | 'signal' | 'skipBody'> & { body: string | Blob | null }): Promise<HttpReply> {
  const refusal = requestRefusal(request.method, request.url);
  if (refusal) throw refusal;
  if (typeof Worker === 'undefined') {
    const raw = await sendBrowserRequest(request);
    return { status: raw.status, statusText: raw.statusText, headers: raw.headers, data: readReplyBody(raw.headers['content-type'], raw.text) };
  }
  return new Promise<HttpReply>((resolve, reject) => {
    // The answer's outline comes first, then batches of its long texts.
    let answer: HttpReply | null = null;
    let batchesLeft = 0;
    httpWorker.request(
      (id): HttpWorkerRequest => ({ id, method: request.method, url: request.url, headers: request.headers, body: request.body }),
      {
        reply: (reply) => {
          if (!reply.ok) {
            reject(networkError(reply.message));
            return true;
          }
          if ('texts' in reply) {
            reattachTexts(answer!.data, reply.texts);
            batchesLeft -= 1;
          } else {
            answer = { status: reply.status, statusText: reply.statusText, headers: reply.headers, data: reply.data };
            batchesLeft = reply.batches;
          }
          if (batchesLeft > 0) return false;
          // Each message was a short step; what the caller does with the whole
          // answer runs in a task of its own, so it never adds to the last one.
          const whole = answer!;
          setTimeout(() => resolve(whole), 0);
          return true;
        },
        fail: (message) => reject(networkError(message)),
      },
    );
  });
}
