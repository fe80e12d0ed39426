import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ResponseDisplayEntry, ResponseDisplaySnapshot, StoredResponseInfo } from '../types';
import { emptyDisplayEntry } from './displayEntries';
import type { ResponseDisplayCommands } from './responseDisplayCommands';
import {
  BROWSER_RESPONSE_CACHE_KEY,
  createBrowserResponseCacheStore,
  createDesktopResponseCacheStore,
} from './responseDisplayCacheStore';

function response(body: string, status = 200): StoredResponseInfo {
  return { status, statusText: '', ok: true, timeMs: 1, sizeBytes: body.length, headers: { a: 'b' }, body, contentType: 'text/plain' };
}

function entry(body: string): ResponseDisplayEntry {
  return { ...emptyDisplayEntry, response: response(body) };
}

/** Back-end commands that record what they were sent; `load` waits until `finishLoad` is called. */
function recordingCommands(snapshot: ResponseDisplaySnapshot | Error = { order: [], entries: {} }) {
  const sent: Array<[string, string, ResponseDisplayEntry?]> = [];
  let finishLoad: () => void = () => {};
  const loaded = new Promise<void>((resolve) => {
    finishLoad = resolve;
  });
  const commands: ResponseDisplayCommands = {
    load: async () => {
      await loaded;
      if (snapshot instanceof Error) throw snapshot;
      return snapshot;
    },
    save: async (key, value) => void sent.push(['set', key, value]),
    touch: async (key) => void sent.push(['touch', key]),
    clear: async (key) => void sent.push(['clear', key]),
  };
  return { commands, sent, finishLoad };
}

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe('desktop response cache', () => {
  it('stores nothing for a failed request alone and sends a clear', () => {
    const { commands, sent } = recordingCommands();
    const store = createDesktopResponseCacheStore(commands);
    store.getState().setEntry('tab:a', { failedRequest: { method: 'GET', url: 'http://x' } });
    expect(store.getState().entries).toEqual({});
    expect(sent).toEqual([['clear', 'tab:a']]);
  });

  it('merges a patch over the entry, keeping members it does not name', () => {
    const { commands, sent } = recordingCommands();
    const store = createDesktopResponseCacheStore(commands);
    store.getState().setEntry('request:1', { errorMessage: 'boom', failedRequest: { method: 'GET', url: 'http://x' } });
    store.getState().setEntry('request:1', { cancelled: true });
    expect(store.getState().getEntry('request:1')).toEqual({
      response: null,
      errorMessage: 'boom',
      failedRequest: { method: 'GET', url: 'http://x' },
      cancelled: true,
    });
    expect(sent.map(([kind]) => kind)).toEqual(['set', 'set']);
  });

  it('sends nothing when a set leaves the stored entry as it is', () => {
    const { commands, sent } = recordingCommands();
    const store = createDesktopResponseCacheStore(commands);
    const shown = entry('{"a":1}');
    store.getState().setEntry('request:1', shown);
    store.getState().setEntry('request:1', shown);
    store.getState().setEntry('request:1', { ...store.getState().getEntry('request:1')! });
    expect(sent).toHaveLength(1);
    expect(sent[0]![2]!.response!.body).toBe('{\n  "a": 1\n}');
  });

  it('evicts the least recently used of 51 keys, and a touch saves a key from eviction', () => {
    const { commands, sent } = recordingCommands();
    const store = createDesktopResponseCacheStore(commands);
    for (let i = 0; i < 50; i += 1) store.getState().setEntry(`k${i}`, entry(`b${i}`));
    store.getState().touchEntry('k0');
    store.getState().setEntry('k50', entry('new'));
    const { order, entries } = store.getState();
    expect(order).toHaveLength(50);
    expect(order.slice(-2)).toEqual(['k0', 'k50']);
    expect(entries.k1).toBeUndefined();
    expect(sent.filter(([kind]) => kind === 'touch')).toEqual([['touch', 'k0']]);
  });

  it('sends no touch for a key without entry', () => {
    const { commands, sent } = recordingCommands();
    const store = createDesktopResponseCacheStore(commands);
    store.getState().touchEntry('nothing');
    expect(sent).toEqual([]);
  });

  it('clears an entry and tells the back end', () => {
    const { commands, sent } = recordingCommands();
    const store = createDesktopResponseCacheStore(commands);
    store.getState().setEntry('k', entry('x'));
    store.getState().clearEntry('k');
    expect(store.getState().order).toEqual([]);
    expect(sent.at(-1)).toEqual(['clear', 'k']);
  });

  it('hydrates from the snapshot and lets entries set or cleared during the load win', async () => {
    const { commands, finishLoad } = recordingCommands({
      order: ['old', 'mine', 'gone'],
      entries: { old: entry('old'), mine: entry('stale'), gone: entry('gone') },
    });
    const store = createDesktopResponseCacheStore(commands);
    const hydrating = store.getState().hydrateFromBackend();
    expect(store.getState().hydrated).toBe(false);
    store.getState().setEntry('mine', entry('fresh'));
    store.getState().setEntry('gone', { response: null });
    finishLoad();
    await hydrating;
    const { order, entries, hydrated } = store.getState();
    expect(hydrated).toBe(true);
    expect(order).toEqual(['old', 'mine']);
    expect(entries.mine!.response!.body).toBe('fresh');
    expect(entries.gone).toBeUndefined();
  });

  it('starts empty but hydrated when the load fails', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { commands, finishLoad } = recordingCommands(new Error('unreadable'));
    const store = createDesktopResponseCacheStore(commands);
    finishLoad();
    await store.getState().hydrateFromBackend();
    expect(store.getState()).toMatchObject({ hydrated: true, order: [], entries: {} });
    expect(warn.mock.calls[0]![0]).toMatch(/^\[ResponseDisplay\] /);
  });

  it('keeps the entry in memory and warns when a command fails', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { commands } = recordingCommands();
    commands.save = () => Promise.reject('struct ResponseDisplayEntry: bad');
    const store = createDesktopResponseCacheStore(commands);
    store.getState().setEntry('k', entry('x'));
    await vi.waitFor(() => expect(warn).toHaveBeenCalledWith('[ResponseDisplay] Failed to save:', 'struct ResponseDisplayEntry: bad'));
    expect(store.getState().getEntry('k')?.response?.body).toBe('x');
  });
});

describe('browser response cache', () => {
  it('persists order and entries under its key after each change and reads them back capped', () => {
    const first = createBrowserResponseCacheStore(localStorage);
    for (let i = 0; i < 3; i += 1) first.getState().setEntry(`k${i}`, entry(`b${i}`));
    first.getState().touchEntry('k0');
    const stored = JSON.parse(localStorage.getItem(BROWSER_RESPONSE_CACHE_KEY)!);
    expect(stored.version).toBe(0);
    expect(stored.state.order).toEqual(['k1', 'k2', 'k0']);
    const second = createBrowserResponseCacheStore(localStorage);
    expect(second.getState()).toMatchObject({ hydrated: true, order: ['k1', 'k2', 'k0'] });
    expect(second.getState().getEntry('k2')?.response?.body).toBe('b2');
  });

  it.each([
    ['not JSON', '{oops'],
    ['JSON without state', '42'],
  ])('starts empty and hydrated when the stored value is %s', (_case, raw) => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    localStorage.setItem(BROWSER_RESPONSE_CACHE_KEY, raw);
    const store = createBrowserResponseCacheStore(localStorage);
    expect(store.getState()).toMatchObject({ hydrated: true, order: [], entries: {} });
  });

  it('keeps working in memory when local storage is full', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const full = {
      getItem: () => null,
      setItem: () => {
        throw new DOMException('full', 'QuotaExceededError');
      },
    } as unknown as Storage;
    const store = createBrowserResponseCacheStore(full);
    store.getState().setEntry('k', entry('x'));
    expect(store.getState().getEntry('k')?.response?.body).toBe('x');
    expect(warn).toHaveBeenCalledWith('[ResponseDisplay] Failed to store responses:', expect.any(DOMException));
  });
});
