import { collectionBodyOf } from './collectionBody';
import type { CollectionSource, CollectionWorkerReply, CollectionWorkerRequest } from './collectionWorker';

export type { CollectionSource } from './collectionWorker';

/** Why a collection cannot be posted; `blank` when there was no text at all. */
export class CollectionError extends Error {
  constructor(
    message: string,
    readonly blank: boolean,
  ) {
    super(message);
    this.name = 'CollectionError';
  }
}

interface Pending {
  resolve: (body: Blob) => void;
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
    else entry.reject(new CollectionError(reply.message, reply.blank));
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

function prepareInWorker(source: CollectionSource): Promise<Blob> {
  return new Promise<Blob>((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject });
    collectionWorker().postMessage({ id, source } satisfies CollectionWorkerRequest);
  });
}

async function prepareHere(source: CollectionSource): Promise<Blob> {
  const text = typeof source === 'string' ? source : await source.text();
  try {
    return new Blob([collectionBodyOf(text)], { type: 'application/json' });
  } catch (error) {
    throw new CollectionError(error instanceof Error ? error.message : String(error), text.trim() === '');
  }
}

// The source last prepared and its outcome: loading a file prepares it, and
// the import that follows posts that very result instead of reading it again.
let last: { source: CollectionSource; body: Promise<Blob> } | null = null;

/**
 * The body to post for a collection (see `collectionBodyOf`) as a blob of UTF-8,
 * prepared off the page's thread where there are workers. Rejects with a
 * `CollectionError` carrying the reading or checking error.
 */
export function prepareCollectionBody(source: CollectionSource): Promise<Blob> {
  if (last?.source === source) return last.body;
  const body = typeof Worker === 'undefined' ? prepareHere(source) : prepareInWorker(source);
  last = { source, body };
  return body;
}

/** Drops the kept result, so a reset dialog holds no collection in memory. */
export function forgetPreparedCollection(): void {
  last = null;
}
