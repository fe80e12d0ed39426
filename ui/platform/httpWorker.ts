// Sends one request for the page and reads its answer here, off the page's
// thread: an answer of tens of megabytes would otherwise hold the page while
// its text is gathered, decoded and parsed. The page receives the parsed
// value's outline first and its long texts after it in batches, each a short
// copy for the page.
import { batchesOf, detachLongTexts, type DetachedText } from './largeValueTransfer';
import { readReplyBody } from './replyBody';

/** Characters of long texts per message to the page. */
const BATCH = 1 << 20;

export interface HttpWorkerRequest {
  id: number;
  method: string;
  url: string;
  headers: Record<string, string>;
  body: string | Blob | null;
}

export type HttpWorkerReply =
  | { id: number; ok: true; status: number; statusText: string; headers: Record<string, string>; data: unknown; batches: number }
  | { id: number; ok: true; texts: DetachedText[] }
  | { id: number; ok: false; message: string };

self.onmessage = async (event: MessageEvent<HttpWorkerRequest>) => {
  const { id, method, url, headers, body } = event.data;
  try {
    const response = await fetch(url, { method, headers, body: body ?? undefined });
    const replyHeaders: Record<string, string> = {};
    response.headers.forEach((value, name) => {
      replyHeaders[name] = value;
    });
    const data = readReplyBody(replyHeaders['content-type'], await response.text());
    const batches = batchesOf(detachLongTexts(data), BATCH);
    const head = { id, ok: true, status: response.status, statusText: response.statusText, headers: replyHeaders, data, batches: batches.length } as const;
    self.postMessage(head satisfies HttpWorkerReply);
    for (const texts of batches) self.postMessage({ id, ok: true, texts } satisfies HttpWorkerReply);
  } catch (error) {
    self.postMessage({ id, ok: false, message: error instanceof Error ? error.message : String(error) } satisfies HttpWorkerReply);
  }
};
