import { QueryClient } from '@tanstack/react-query';
import { describe, expect, it } from 'vitest';
import { sampleTree } from '../testing/fixtures';
import { serviceQueries } from '../service/queries';
import { findRequestWithFolder } from '../tree/model/treeLookups';
import { WORKSPACE_EVENTS } from './realtimeEventDispatcher';
import { WorkspaceChannelSync, type ChannelClient, type RealtimeChannel } from './WorkspaceChannelSync';

/** A protocol client in memory: `emit` delivers an event to what the sync bound. */
function fakeClient() {
  const handlers = new Map<string, Set<(data: unknown) => void>>();
  const subscribed: string[] = [];
  const channel: RealtimeChannel = {
    bind: (event, callback) => handlers.set(event, (handlers.get(event) ?? new Set()).add(callback)),
    unbind: (event, callback) => handlers.get(event)?.delete(callback),
  };
  const client: ChannelClient = {
    subscribe: (name) => {
      subscribed.push(name);
      return channel;
    },
    unsubscribe: (name) => subscribed.splice(subscribed.indexOf(name), 1),
  };
  const emit = (event: string, data: unknown) => handlers.get(event)?.forEach((callback) => callback(data));
  return { client, subscribed, emit, bound: () => [...handlers].filter(([, set]) => set.size > 0).map(([name]) => name) };
}

/**
 * Runs scheduled flushes only when the test says so, each with the flushes
 * it schedules: a slice ends on the clock, so a busy machine needs more.
 */
function manualScheduler() {
  const tasks: Array<() => void> = [];
  return {
    schedule: (task: () => void) => {
      tasks.push(task);
      return () => tasks.splice(tasks.indexOf(task), 1);
    },
    run: () => {
      while (tasks.length > 0) tasks.splice(0).forEach((task) => task());
    },
  };
}

function setup(enabled = true) {
  const cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const fake = fakeClient();
  const scheduler = manualScheduler();
  const sync = new WorkspaceChannelSync({ client: fake.client, cache, workspaceId: 1, enabled, schedule: scheduler.schedule });
  sync.start();
  const has = (requestId: number) => findRequestWithFolder(cache.getQueryData(serviceQueries.workspace(1).queryKey), requestId) !== null;
  const load = () => cache.setQueryData(serviceQueries.workspace(1).queryKey, sampleTree());
  const created = (id: number) => fake.emit('request.created', { request: { id, folder_id: 20, name: `r${id}` } });
  return { cache, fake, scheduler, sync, has, load, created };
}

describe('WorkspaceChannelSync', () => {
  it('subscribes to the full channel name and binds the 20 events by their bare names', () => {
    const { fake, sync } = setup();
    expect(fake.subscribed).toEqual(['private-workspace.1']);
    expect(fake.bound().sort()).toEqual([...WORKSPACE_EVENTS].sort());
    sync.stop();
    expect(fake.subscribed).toEqual([]);
    expect(fake.bound()).toEqual([]);
  });

  it('holds events until the tree is loaded, then applies them in arrival order', () => {
    const { scheduler, sync, has, load, created, fake } = setup();
    created(150);
    fake.emit('request.deleted', { request: { id: 150, folder_id: 20 } });
    created(151);
    scheduler.run();
    expect(sync.pending()).toHaveLength(3);
    load();
    scheduler.run();
    expect(sync.pending()).toHaveLength(0);
    expect([has(150), has(151)]).toEqual([false, true]);
  });

  it('holds events while the tree is being fetched and applies them after the fetch\'s result', async () => {
    const { cache, scheduler, has, load, created } = setup();
    load();
    let finish: (tree: ReturnType<typeof sampleTree>) => void = () => {};
    const fetching = cache.fetchQuery({
      queryKey: serviceQueries.workspace(1).queryKey,
      queryFn: () => new Promise<ReturnType<typeof sampleTree>>((resolve) => (finish = resolve)),
    });
    created(152);
    scheduler.run();
    expect(has(152)).toBe(false);
    finish(sampleTree());
    await fetching;
    scheduler.run();
    expect(has(152)).toBe(true);
  });

  it('holds events while not enabled, and applies an import at once', () => {
    const { cache, scheduler, sync, has, load, created, fake } = setup(false);
    load();
    created(153);
    fake.emit('project.imported', {});
    expect(cache.getQueryState(serviceQueries.workspace(1).queryKey)!.isInvalidated).toBe(true);
    scheduler.run();
    expect(has(153)).toBe(false);
    sync.setEnabled(true);
    scheduler.run();
    expect(has(153)).toBe(true);
  });

  it('applies a burst together and drops what is still queued when it stops', () => {
    const { scheduler, sync, has, load, created } = setup();
    load();
    for (let id = 160; id < 170; id++) created(id);
    scheduler.run();
    expect([160, 169].map(has)).toEqual([true, true]);

    created(170);
    sync.stop();
    scheduler.run();
    expect(has(170)).toBe(false);
    created(171);
    expect(sync.pending()).toEqual([]);
  });
});
