/**
 * `ResponseDisplayCacheStore`: what the response panel last showed for each
 * editor tab, so every tab keeps its own answer. On the desktop the entries
 * live in memory and every change is mirrored to the back end's store (read
 * once at start); in a plain browser they are kept in local storage.
 */
import { create, type StoreApi, type UseBoundStore } from 'zustand';
import { isDesktopApp } from '../../platform';
import type { ResponseDisplayEntry, ResponseDisplayKey, ResponseDisplaySnapshot } from '../types';
import {
  capResponseDisplay,
  emptyDisplayEntry,
  hasDisplayContent,
  prepareEntryForStorage,
  promoteResponseKey,
  sameJsonValue,
} from './displayEntries';
import { backendResponseDisplayCommands, type ResponseDisplayCommands } from './responseDisplayCommands';

export interface ResponseDisplayCacheState {
  /** Keys, least recently used first. */
  order: ResponseDisplayKey[];
  entries: Record<ResponseDisplayKey, ResponseDisplayEntry>;
  /** True once the initial load has finished, failed loads included. */
  hydrated: boolean;
  getEntry(key: ResponseDisplayKey): ResponseDisplayEntry | undefined;
  /** Merges the patch into the key's entry; an entry without content is removed. */
  setEntry(key: ResponseDisplayKey, patch: Partial<ResponseDisplayEntry>): void;
  /** Marks a present key as most recently used. */
  touchEntry(key: ResponseDisplayKey): void;
  clearEntry(key: ResponseDisplayKey): void;
  /** Loads the back end's store (desktop); the browser variant has nothing to load. */
  hydrateFromBackend(): Promise<void>;
}

export type ResponseDisplayCacheStore = UseBoundStore<StoreApi<ResponseDisplayCacheState>>;

/** What a variant does beside the shared in-memory rules. */
interface CacheEffects {
  saved(key: ResponseDisplayKey, entry: ResponseDisplayEntry): void;
  cleared(key: ResponseDisplayKey): void;
  touched(key: ResponseDisplayKey): void;
  /** Called after every change of `order` or `entries`. */
  changed(snapshot: ResponseDisplaySnapshot): void;
}

function createCacheStore(
  initial: ResponseDisplaySnapshot,
  hydrated: boolean,
  effects: CacheEffects,
  load?: () => Promise<ResponseDisplaySnapshot>,
): ResponseDisplayCacheStore {
  // Keys set while the initial load runs; their entries beat the loaded ones.
  let setDuringLoad: Set<ResponseDisplayKey> | null = null;

  return create<ResponseDisplayCacheState>()((set, get) => {
    const remove = (key: ResponseDisplayKey) => {
      const { order, entries } = get();
      const nextEntries = { ...entries };
      delete nextEntries[key];
      const nextOrder = order.filter((candidate) => candidate !== key);
      set({ order: nextOrder, entries: nextEntries });
      setDuringLoad?.add(key);
      effects.cleared(key);
      effects.changed({ order: nextOrder, entries: nextEntries });
    };

    return {
      ...capResponseDisplay(initial.order, initial.entries),
      hydrated,

      getEntry: (key) => get().entries[key],

      setEntry: (key, patch) => {
        const current = get().entries[key];
        const next = prepareEntryForStorage({ ...(current ?? emptyDisplayEntry), ...patch });
        if (!hasDisplayContent(next)) {
          remove(key);
          return;
        }
        // The same entry again (a re-render, a restore) sends nothing: a set is up to 48 KB.
        if (current && sameJsonValue(current, next)) return;
        const promoted = capResponseDisplay(promoteResponseKey(get().order, key), { ...get().entries, [key]: next });
        set(promoted);
        setDuringLoad?.add(key);
        effects.saved(key, next);
        effects.changed(promoted);
      },

      touchEntry: (key) => {
        const { order, entries } = get();
        if (!entries[key]) return;
        const promoted = promoteResponseKey(order, key);
        set({ order: promoted });
        effects.touched(key);
        effects.changed({ order: promoted, entries });
      },

      clearEntry: (key) => remove(key),

      hydrateFromBackend: async () => {
        if (!load) return;
        setDuringLoad = new Set();
        try {
          const snapshot = await load();
          const local = get();
          const merged = mergeLoaded(snapshot, local, setDuringLoad);
          set(capResponseDisplay(merged.order, merged.entries));
        } catch (error) {
          console.warn('[ResponseDisplay] Loading from the back end failed:', error);
        } finally {
          setDuringLoad = null;
          set({ hydrated: true });
        }
      },
    };
  });
}

/**
 * The loaded snapshot with what was set or cleared during the load laid over
 * it: a send that finished before the load must not be lost to older data.
 */
function mergeLoaded(
  loaded: ResponseDisplaySnapshot,
  local: ResponseDisplaySnapshot,
  touchedKeys: ReadonlySet<ResponseDisplayKey>,
): ResponseDisplaySnapshot {
  const loadedOrder = Array.isArray(loaded?.order) ? loaded.order.filter((key) => typeof key === 'string') : [];
  const loadedEntries = loaded?.entries && typeof loaded.entries === 'object' ? loaded.entries : {};
  const entries: Record<ResponseDisplayKey, ResponseDisplayEntry> = {};
  const order: ResponseDisplayKey[] = [];
  for (const key of loadedOrder) {
    if (touchedKeys.has(key) || !loadedEntries[key]) continue;
    entries[key] = loadedEntries[key];
    order.push(key);
  }
  for (const key of local.order) {
    if (!local.entries[key]) continue;
    entries[key] = local.entries[key];
    order.push(key);
  }
  return { order: [...new Set(order)], entries };
}

function warnOnFailure(what: string, call: () => Promise<unknown>): void {
  let pending: Promise<unknown>;
  try {
    pending = call();
  } catch (error) {
    console.warn(`[ResponseDisplay] Failed to ${what}:`, error);
    return;
  }
  pending.catch((error: unknown) => console.warn(`[ResponseDisplay] Failed to ${what}:`, error));
}

/** The desktop variant: in memory, mirrored to the back end with commands that are not awaited. */
export function createDesktopResponseCacheStore(
  commands: ResponseDisplayCommands = backendResponseDisplayCommands,
): ResponseDisplayCacheStore {
  return createCacheStore(
    { order: [], entries: {} },
    false,
    {
      saved: (key, entry) => warnOnFailure('save', () => commands.save(key, entry)),
      cleared: (key) => warnOnFailure('clear', () => commands.clear(key)),
      touched: (key) => warnOnFailure('touch', () => commands.touch(key)),
      changed: () => {},
    },
    () => commands.load(),
  );
}

export const BROWSER_RESPONSE_CACHE_KEY = 'vorq-response-cache';

function readBrowserSnapshot(storage: Storage | undefined): ResponseDisplaySnapshot {
  try {
    const raw = storage?.getItem(BROWSER_RESPONSE_CACHE_KEY);
    if (!raw) return { order: [], entries: {} };
    const state = (JSON.parse(raw) as { state?: Partial<ResponseDisplaySnapshot> })?.state;
    const order = Array.isArray(state?.order) ? state.order.filter((key) => typeof key === 'string') : [];
    const entries = state?.entries && typeof state.entries === 'object' ? state.entries : {};
    return { order, entries };
  } catch (error) {
    console.warn('[ResponseDisplay] Stored responses could not be read:', error);
    return { order: [], entries: {} };
  }
}

/** The plain-browser variant: kept in local storage under `vorq-response-cache`. */
export function createBrowserResponseCacheStore(storage: Storage | undefined = safeLocalStorage()): ResponseDisplayCacheStore {
  return createCacheStore(readBrowserSnapshot(storage), true, {
    saved: () => {},
    cleared: () => {},
    touched: () => {},
    changed: ({ order, entries }) => {
      try {
        storage?.setItem(BROWSER_RESPONSE_CACHE_KEY, JSON.stringify({ state: { order, entries }, version: 0 }));
      } catch (error) {
        // A full storage (QuotaExceededError) loses only the persisted copy; the page keeps working.
        console.warn('[ResponseDisplay] Failed to store responses:', error);
      }
    },
  });
}

function safeLocalStorage(): Storage | undefined {
  try {
    return typeof localStorage === 'undefined' ? undefined : localStorage;
  } catch {
    return undefined;
  }
}

/** The page's one cache, chosen when the module loads; the desktop one loads the back end's store at once. */
export const useResponseDisplayCacheStore: ResponseDisplayCacheStore = isDesktopApp()
  ? createDesktopResponseCacheStore()
  : createBrowserResponseCacheStore();

if (isDesktopApp()) void useResponseDisplayCacheStore.getState().hydrateFromBackend();
