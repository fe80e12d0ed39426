import { useRef } from 'react';

type AnyFunction = (...args: never[]) => unknown;

/**
 * Stable stand-ins for a set of callbacks: each keeps its identity for the
 * page's lifetime and calls the latest function given under its name. The
 * controllers rebuild their handlers on every edit; passing these instead
 * lets a memoised subtree (the tree) skip re-rendering while the member types.
 */
export function useStableHandlers<T extends Record<string, AnyFunction | undefined>>(handlers: T): T {
  const latest = useRef(handlers);
  latest.current = handlers;
  const stable = useRef<Partial<T>>({});
  const result = {} as Record<string, unknown>;
  for (const name of Object.keys(handlers)) {
    if (handlers[name] === undefined) {
      result[name] = undefined;
      continue;
    }
    const cache = stable.current as Record<string, unknown>;
    cache[name] ??= (...args: never[]) => (latest.current[name] as AnyFunction | undefined)?.(...args);
    result[name] = cache[name];
  }
  return result as T;
}
