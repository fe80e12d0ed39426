// Reads the bodies and runs the generator off the page's thread: a large response would block typing.
import { generateModels, type ModelJob } from './generateModels';

export interface ModelWorkerRequest {
  id: number;
  job: ModelJob;
}

export type ModelWorkerReply = { id: number; ok: true; text: string | null } | { id: number; ok: false; message: string };

self.onmessage = (event: MessageEvent<ModelWorkerRequest>) => {
  const { id, job } = event.data;
  generateModels(job).then(
    (text) => self.postMessage({ id, ok: true, text } satisfies ModelWorkerReply),
    (error: unknown) => self.postMessage({ id, ok: false, message: error instanceof Error ? error.message : '' } satisfies ModelWorkerReply),
  );
};
