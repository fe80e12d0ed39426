import { collectionBodyOf } from './collectionBody';
import type { CollectionWorkerReply, CollectionWorkerRequest } from './collectionWorker';

interface Pending {
  resolve: (body: string) => void;
  reject: (error: Error) => void;
}

let worker: Worker | null = null;
let nextId = 1;
const pending = new Map<number, Pending>();

function failAll(message: string): void {
  const failed = [...pending.values()];
  pending.clear();
  for (const { reject } of failed) reject(new Error(message));
}

/** The worker, started on first use; one that failed is dropped so the next call starts it again. */
function collectionWorker(): Worker {
  if (worker) return worker;
  const started = new Worker(new URL('./collectionWorker.ts', import.meta.url), { type: 'module' });
  started.onmessage = (event: MessageEvent<CollectionWorkerReply>) => {
    const reply = event.data;
    const entry = pending.get(reply.id);
    if (!entry) return;
    pending.delete(reply.id);
    if (reply.ok) entry.resolve(reply.body);
    else entry.reject(new Error(reply.message));
  };
  started.onerror = (event) => {
    event.preventDefault();
    started.terminate();
    if (worker === started) worker = null;
    failAll(event.message || 'The collection could not be read');
  };
  worker = started;
  return started;
}

function prepareInWorker(text: string): Promise<string> {
  return new Promise<string>((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject });
    collectionWorker().postMessage({ id, text } satisfies CollectionWorkerRequest);
  });
}

// The text last prepared and its outcome: loading a file prepares it, and the
// import that follows posts that very result instead of reading it again.
let last: { text: string; body: Promise<string> } | null = null;

/**
 * The body to post for a collection text (see `collectionBodyOf`), prepared
 * off the page's thread where there are workers. Rejects with the reading or
 * checking error.
 */
export function prepareCollectionBody(text: string): Promise<string> {
  if (last?.text === text) return last.body;
  const body =
    typeof Worker === 'undefined'
      ? new Promise<string>((resolve) => resolve(collectionBodyOf(text)))
      : prepareInWorker(text);
  last = { text, body };
  return body;
}

/** Drops the kept result, so a reset dialog holds no collection in memory. */
export function forgetPreparedCollection(): void {
  last = null;
}
