/**
 * Notices that a request or an example changed on the service, published by
 * the realtime dispatcher after it patched the cached tree and heard by the
 * open tabs. Listeners run synchronously, in registration order.
 */

export interface RequestChangeNotice {
  workspaceId: number;
  requestId: number;
  event: string;
}

export interface ExampleChangeNotice {
  workspaceId: number;
  requestId: number;
  exampleId: number;
  event: string;
}

type Listener<T> = (notice: T) => void;

function channel<T>() {
  const listeners: Listener<T>[] = [];
  return {
    subscribe(listener: Listener<T>): () => void {
      // A wrapper per call, so the same function subscribed twice is removed once per unsubscribe.
      const entry: Listener<T> = (notice) => listener(notice);
      listeners.push(entry);
      return () => {
        const index = listeners.indexOf(entry);
        if (index >= 0) listeners.splice(index, 1);
      };
    },
    publish(notice: T): void {
      for (const listener of [...listeners]) {
        // One failing listener must not keep the others from their notice.
        try {
          listener(notice);
        } catch (error) {
          console.error('[changeNotices] listener failed:', error);
        }
      }
    },
  };
}

const requestChanges = channel<RequestChangeNotice>();
const exampleChanges = channel<ExampleChangeNotice>();

/** Adds a listener; returns the function that removes it. */
export const subscribeRequestChanges = requestChanges.subscribe;
export const publishRequestChange = requestChanges.publish;
/** Adds a listener; returns the function that removes it. */
export const subscribeExampleChanges = exampleChanges.subscribe;
export const publishExampleChange = exampleChanges.publish;
