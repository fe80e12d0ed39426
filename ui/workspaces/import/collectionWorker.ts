// Reads and prepares a collection off the page's thread, and hands back the
// body to post as a blob of UTF-8 JSON: a collection of tens of megabytes
// would otherwise freeze the window while it is decoded, parsed, written out
// and encoded again, and once more while its bytes are copied into the
// request. A chosen file comes as the file itself, so its text is never
// copied between the threads either.
import { collectionBodyOf } from './collectionBody';

export type CollectionSource = string | Blob;

export interface CollectionWorkerRequest {
  id: number;
  source: CollectionSource;
}

export type CollectionWorkerReply =
  | { id: number; ok: true; body: Blob }
  | { id: number; ok: false; message: string; blank: boolean };

self.onmessage = async (event: MessageEvent<CollectionWorkerRequest>) => {
  const { id, source } = event.data;
  let text = '';
  try {
    text = typeof source === 'string' ? source : await source.text();
    const body = new Blob([collectionBodyOf(text)], { type: 'application/json' });
    self.postMessage({ id, ok: true, body } satisfies CollectionWorkerReply);
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    self.postMessage({ id, ok: false, message, blank: text.trim() === '' } satisfies CollectionWorkerReply);
  }
};
