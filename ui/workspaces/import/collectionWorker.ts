// Reads and prepares a collection off the page's thread: a collection of tens
// of megabytes would otherwise freeze the window while it is parsed.
import { collectionBodyOf } from './collectionBody';

export interface CollectionWorkerRequest {
  id: number;
  text: string;
}

export type CollectionWorkerReply = { id: number; ok: true; body: string } | { id: number; ok: false; message: string };

self.onmessage = (event: MessageEvent<CollectionWorkerRequest>) => {
  const { id, text } = event.data;
  let reply: CollectionWorkerReply;
  try {
    reply = { id, ok: true, body: collectionBodyOf(text) };
  } catch (error) {
    reply = { id, ok: false, message: error instanceof Error ? error.message : String(error) };
  }
  self.postMessage(reply);
};
