import { workerChannel } from '../../platform';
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

const collectionWorker = workerChannel<CollectionWorkerReply>(
  () => new Worker(new URL('./collectionWorker.ts', import.meta.url), { type: 'module' }),
  'The collection could not be read',
);

function prepareInWorker(source: CollectionSource): Promise<Blob> {
  return new Promise<Blob>((resolve, reject) => {
    collectionWorker.request((id) => ({ id, source }) satisfies CollectionWorkerRequest, {
      reply: (reply) => {
        if (reply.ok) resolve(reply.body);
        else reject(new CollectionError(reply.message, reply.blank));
        return true;
      },
      fail: (message) => reject(new Error(message)),
    });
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
