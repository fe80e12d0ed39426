import type { ModelJob } from './generateModels';
import type { ModelWorkerReply, ModelWorkerRequest } from './modelWorker';

/** The failure of a generation; `message` may be empty. */
export class ModelGenerationError extends Error {}

interface Pending {
  resolve: (text: string) => void;
  reject: (error: Error) => void;
}

let worker: Worker | null = null;
let nextId = 1;
const pending = new Map<number, Pending>();

function failAll(message: string): void {
  const failed = [...pending.values()];
  pending.clear();
  for (const { reject } of failed) reject(new ModelGenerationError(message));
}

/** The generator's worker, started on first use; one that failed to load is dropped so the next run loads it again. */
function modelWorker(): Worker {
  if (worker) return worker;
  const started = new Worker(new URL('./modelWorker.ts', import.meta.url), { type: 'module' });
  started.onmessage = (event: MessageEvent<ModelWorkerReply>) => {
    const reply = event.data;
    const entry = pending.get(reply.id);
    if (!entry) return;
    pending.delete(reply.id);
    if (reply.ok) entry.resolve(reply.text);
    else entry.reject(new ModelGenerationError(reply.message));
  };
  started.onerror = (event) => {
    event.preventDefault();
    started.terminate();
    if (worker === started) worker = null;
    failAll(event.message || 'The model generator could not be loaded');
  };
  worker = started;
  return started;
}

let inPage: Promise<typeof import('./generateModels')> | null = null;

/** Where there are no workers the generator runs in the page, loaded once; a failed load is tried again next time. */
function inPageGenerator(): Promise<typeof import('./generateModels')> {
  inPage ??= import('./generateModels').catch((error: unknown) => {
    inPage = null;
    throw error;
  });
  return inPage;
}

/** Rejects a waiting run that a newer one replaced before it started. */
export class ModelGenerationSuperseded extends Error {}

interface Waiting extends Pending {
  job: ModelJob;
}

let running = false;
let waiting: Waiting | null = null;

/**
 * One run at a time in the worker; of the runs asked for meanwhile only the
 * newest waits, so typing never queues a generation per keystroke.
 */
function startNext(): void {
  if (running || !waiting) return;
  const { job, resolve, reject } = waiting;
  waiting = null;
  running = true;
  const id = nextId++;
  const done = () => {
    running = false;
    startNext();
  };
  pending.set(id, {
    resolve: (text) => {
      resolve(text);
      done();
    },
    reject: (error) => {
      reject(error);
      done();
    },
  });
  modelWorker().postMessage({ id, job } satisfies ModelWorkerRequest);
}

/** Runs one generation; rejects with the generator's message. */
export async function runModelGeneration(job: ModelJob): Promise<string> {
  if (typeof Worker === 'undefined') return (await inPageGenerator()).generateModels(job);
  return new Promise<string>((resolve, reject) => {
    waiting?.reject(new ModelGenerationSuperseded());
    waiting = { job, resolve, reject };
    startNext();
  });
}
