import { invoke } from './core';

/** A shell event as the page receives it. */
export interface ShellEvent<T> {
  event: string;
  id: number;
  payload: T;
}

export type UnlistenFn = () => void;

function registry(): Map<string, Set<(payload: unknown) => void>> {
  const bridge = window.__VORQ_INTERNALS__;
  if (!bridge) throw 'The desktop bridge is not available';
  return bridge.events;
}

/**
 * Listens for a shell event. The shell is told about the listener, so events
 * that it only raises while someone listens (close requests) reach the page.
 */
export async function listen<T>(event: string, handler: (event: ShellEvent<T>) => void): Promise<UnlistenFn> {
  const id = await invoke<number>('plugin:event|listen', { event });
  const deliver = (payload: unknown) => handler({ event, id, payload: payload as T });
  const handlers = registry();
  if (!handlers.has(event)) handlers.set(event, new Set());
  handlers.get(event)!.add(deliver);
  let active = true;
  return () => {
    if (!active) return;
    active = false;
    handlers.get(event)?.delete(deliver);
    void invoke('plugin:event|unlisten', { event, eventId: id }).catch(() => {});
  };
}

/** Emits an event to every listener of the page, through the shell. */
export async function emit(event: string, payload?: unknown): Promise<void> {
  await invoke('plugin:event|emit', { event, payload: payload ?? null });
}
