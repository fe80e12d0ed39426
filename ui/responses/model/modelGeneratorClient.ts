import { workerChannel } from '../../platform';
import type { ModelJob } from './generateModels';
import type { ModelWorkerReply, ModelWorkerRequest } from './modelWorker';

/** The failure of a generation; `message` may be empty. */
export class ModelGenerationError extends Error {}

interface Pending {
  resolve: (text: string | null) => void;
  reject: (error: Error) => void;
}

const modelWorker = workerChannel<ModelWorkerReply>(
  () => new Worker(new URL('./modelWorker.ts', import.meta.url), { type: 'module' }),
  'The model generator could not be loaded',
);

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
  const done = () => {
    running = false;
    startNext();
  };
  modelWorker.request((id) => ({ id, job }) satisfies ModelWorkerRequest, {
    reply: (reply) => {
      if (reply.ok) resolve(reply.text);
      else reject(new ModelGenerationError(reply.message));
      done();
      return true;
    },
    fail: (message) => {
      reject(new ModelGenerationError(message));
      done();
    },
  });
}

/** Runs one generation: the models, or null when no body holds JSON; rejects with the generator's message. */
export async function runModelGeneration(job: ModelJob): Promise<string | null> {
  if (typeof Worker === 'undefined') return (await inPageGenerator()).generateModels(job);
  return new Promise<string | null>((resolve, reject) => {
    waiting?.reject(new ModelGenerationSuperseded());
    waiting = { job, resolve, reject };
    startNext();
  });
}
