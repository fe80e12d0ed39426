/** What a worker answers: every message names the request it belongs to. */
export interface WorkerReply {
  id: number;
}

/** How one request takes its worker's messages: `reply` answers true once the request is done. */
export interface WorkerRequestHandler<Reply extends WorkerReply> {
  reply(message: Reply): boolean;
  fail(message: string): void;
}

export interface WorkerChannel<Reply extends WorkerReply> {
  /** Posts the message made for a fresh request id; the handler sees that id's answers. */
  request(message: (id: number) => unknown, handler: WorkerRequestHandler<Reply>): void;
}

/**
 * A worker started on first use that answers numbered requests. One that fails
 * fails every waiting request and is dropped, so the next request starts it
 * again. `start` must spell out `new Worker(new URL('./x.ts', import.meta.url))`
 * itself: that is how the bundler finds the worker's code.
 */
export function workerChannel<Reply extends WorkerReply>(start: () => Worker, loadFailure: string): WorkerChannel<Reply> {
  let worker: Worker | null = null;
  let nextId = 1;
  const waiting = new Map<number, WorkerRequestHandler<Reply>>();

  const current = (): Worker => {
    if (worker) return worker;
    const started = start();
    started.onmessage = (event: MessageEvent<Reply>) => {
      const handler = waiting.get(event.data.id);
      if (handler?.reply(event.data)) waiting.delete(event.data.id);
    };
    started.onerror = (event) => {
      event.preventDefault();
      started.terminate();
      if (worker === started) worker = null;
      const failed = [...waiting.values()];
      waiting.clear();
      for (const handler of failed) handler.fail(event.message || loadFailure);
    };
    worker = started;
    return started;
  };

  return {
    request(message, handler) {
      const id = nextId++;
      waiting.set(id, handler);
      current().postMessage(message(id));
    },
  };
}
