/**
 * One workspace's channel subscription with its queue. Events wait while
 * the tree cannot take them (the page has not enabled the sync, the tree is
 * not loaded yet, or it is being fetched, since the fetch's result would
 * overwrite a patch made meanwhile) and are applied after, in arrival order.
 * Events that arrive close together are applied together in short slices,
 * so a burst leaves the page responsive and ends in one render.
 */
import type { QueryClient } from '@tanstack/react-query';
import { serviceQueries } from '../service/queries';
import { preparePayload } from './payloadReaders';
import { bareEventName, dispatchRealtimeEvent, WORKSPACE_EVENTS } from './realtimeEventDispatcher';

type EventCallback = (data: unknown) => void;

/** What the sync needs of a protocol client's channel. */
export interface RealtimeChannel {
  bind(event: string, callback: EventCallback): unknown;
  unbind(event: string, callback: EventCallback): unknown;
}

/** What the sync needs of a protocol client. */
export interface ChannelClient {
  subscribe(channelName: string): RealtimeChannel;
  unsubscribe(channelName: string): void;
}

/** Runs a task soon; returns the function that cancels it. */
export type Scheduler = (task: () => void) => () => void;

export const nextTask: Scheduler = (task) => {
  const timer = setTimeout(task, 0);
  return () => clearTimeout(timer);
};

/** Before the next frame is drawn; a hidden page draws no frames and gets the next task instead. */
export const nextFrame: Scheduler = (task) => {
  if (typeof requestAnimationFrame !== 'function' || document.visibilityState === 'hidden') return nextTask(task);
  const frame = requestAnimationFrame(task);
  return () => cancelAnimationFrame(frame);
};

/** About one frame: events closer together than this after a flush wait for the next frame. */
const FRAME_MS = 16;

/**
 * The first event after a quiet spell is applied in the next task, so it
 * shows in the next frame; events that follow within a frame of a flush
 * wait for the next frame together, so a burst makes one render per frame.
 */
function coalescingScheduler(): Scheduler {
  let lastRun = -Infinity;
  return (task) => {
    const run = () => {
      lastRun = performance.now();
      task();
    };
    return performance.now() - lastRun < FRAME_MS ? nextFrame(run) : nextTask(run);
  };
}

/** The longest stretch one slice of queued events may take before the page gets its turn. */
const SLICE_MS = 8;

/** The full name on the wire: the protocol client adds no prefix of its own. */
export function workspaceChannelName(workspaceId: number): string {
  return `private-workspace.${workspaceId}`;
}

export interface WorkspaceChannelSyncOptions {
  client: ChannelClient;
  cache: QueryClient;
  workspaceId: number;
  /** Whether the cached tree belongs to the active workspace. */
  enabled: boolean;
  schedule?: Scheduler;
}

interface QueuedEvent {
  name: string;
  payload: unknown;
}

export class WorkspaceChannelSync {
  private readonly options: WorkspaceChannelSyncOptions;
  private readonly channelName: string;
  private readonly treeKey: readonly unknown[];
  private readonly schedule: Scheduler;
  private enabled: boolean;
  private queue: QueuedEvent[] = [];
  private bindings: Array<[string, EventCallback]> = [];
  private channel: RealtimeChannel | null = null;
  private cancelFlush: (() => void) | null = null;
  private stopCacheWatch: (() => void) | null = null;
  private flushing = false;

  constructor(options: WorkspaceChannelSyncOptions) {
    this.options = options;
    this.enabled = options.enabled;
    this.channelName = workspaceChannelName(options.workspaceId);
    this.treeKey = serviceQueries.workspace(options.workspaceId).queryKey;
    this.schedule = options.schedule ?? coalescingScheduler();
  }

  /** Subscribes to the channel and binds every workspace event by its bare name. */
  start(): void {
    const channel = this.options.client.subscribe(this.channelName);
    this.channel = channel;
    for (const name of WORKSPACE_EVENTS) {
      const callback: EventCallback = (data) => this.receive(name, data);
      channel.bind(name, callback);
      this.bindings.push([name, callback]);
    }
    const treeHash = JSON.stringify(this.treeKey);
    this.stopCacheWatch = this.options.cache.getQueryCache().subscribe((event) => {
      if (!this.flushing && event.query.queryHash === treeHash) this.scheduleFlush();
    });
  }

  setEnabled(enabled: boolean): void {
    this.enabled = enabled;
    if (enabled) this.scheduleFlush();
  }

  /** Leaves the channel; queued events are dropped, not replayed. */
  stop(): void {
    for (const [name, callback] of this.bindings) this.channel?.unbind(name, callback);
    this.bindings = [];
    if (this.channel) this.options.client.unsubscribe(this.channelName);
    this.channel = null;
    this.queue = [];
    this.cancelFlush?.();
    this.cancelFlush = null;
    this.stopCacheWatch?.();
    this.stopCacheWatch = null;
  }

  /** Events waiting for the tree, oldest first. */
  pending(): readonly QueuedEvent[] {
    return this.queue;
  }

  private receive(name: string, data: unknown): void {
    if (!this.channel) return;
    const payload = preparePayload(data);
    // An import is a refetch: nothing to wait for.
    if (bareEventName(name) === 'project.imported') {
      this.apply({ name, payload });
      return;
    }
    this.queue.push({ name, payload });
    this.scheduleFlush();
  }

  private canApply(): boolean {
    if (!this.enabled) return false;
    const state = this.options.cache.getQueryState(this.treeKey);
    return state !== undefined && state.data !== undefined && state.data !== null && state.fetchStatus !== 'fetching';
  }

  private scheduleFlush(): void {
    if (this.cancelFlush || this.queue.length === 0 || !this.channel) return;
    this.cancelFlush = this.schedule(() => {
      this.cancelFlush = null;
      this.flush();
    });
  }

  private flush(): void {
    // A cache update (the fetch ending) or enabling schedules the next try.
    if (!this.canApply()) return;
    const started = performance.now();
    this.flushing = true;
    try {
      while (this.queue.length > 0) {
        this.apply(this.queue.shift()!);
        if (this.queue.length > 0 && performance.now() - started >= SLICE_MS) break;
      }
    } finally {
      this.flushing = false;
    }
    this.scheduleFlush();
  }

  private apply(event: QueuedEvent): void {
    dispatchRealtimeEvent(this.options.cache, this.options.workspaceId, event.name, event.payload);
  }
}
