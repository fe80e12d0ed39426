import { act, renderHook } from '@testing-library/react';
import { createServer, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  createBrowserResponseCacheStore,
  createDesktopResponseCacheStore,
  type ResponseDisplayCacheStore,
  type ResponseDisplaySnapshot,
} from '../../responses';
import { fromExampleRecord, newRequestTab } from '../model/records';
import { exampleResponseJson } from '../model/storedResponse';
import { createRequestTabsStore, type RequestTabsStore } from '../tabs/requestTabsStore';
import type { RequestTab } from '../tabs/tabTypes';
import type { SaveServices } from './saveTab';
import { useSendSaveController } from './useSendSaveController';

let server: Server;
let origin = '';
const held: ServerResponse[] = [];

beforeAll(async () => {
  server = createServer((req, res) => {
    if (req.url === '/hold') {
      held.push(res);
      return;
    }
    res.setHeader('Content-Type', 'application/json');
    res.end(JSON.stringify({ path: req.url }));
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});
afterAll(async () => {
  for (const response of held) response.destroy();
  await new Promise((resolve) => server.close(resolve));
});

let tabs: RequestTabsStore;
let cache: ResponseDisplayCacheStore;

const services: SaveServices = {
  updateRequest: vi.fn(async () => ({})),
  createRequest: vi.fn(async () => ({})),
  updateExample: vi.fn(async () => ({})),
  extractRecordId: () => null,
  folderRequests: async () => [],
  formatApiError: String,
};

function renderController() {
  return renderHook(() => {
    const activeTabId = tabs((state) => state.activeTabId);
    const all = tabs((state) => state.tabs);
    const active: RequestTab | null = all.find((tab) => tab.id === activeTabId) ?? null;
    return useSendSaveController({
      envs: [],
      activeTabForCurrentProject: active,
      selectionKindRef: { current: null },
      setSelection: () => {},
      services,
      tabsStore: tabs,
      cacheStore: cache,
    });
  });
}

function openTab(id: string, path: string, requestId?: number) {
  act(() => {
    tabs.getState().addTab({ id, title: id, request: { ...newRequestTab(id), url: `${origin}${path}` }, requestId });
  });
}

beforeEach(() => {
  // The browser cache keeps its entries in the page's storage: no answer carries over between tests.
  localStorage.clear();
  tabs = createRequestTabsStore();
  cache = createBrowserResponseCacheStore(undefined);
});

describe('useSendSaveController', () => {
  it('gives each tab its own answer across tab switches', async () => {
    const { result } = renderController();
    openTab('a', '/a', 1);
    await act(() => result.current.handleSend());
    expect(result.current.response?.body).toBe('{"path":"/a"}');
    openTab('b', '/b', 2);
    expect(result.current.response).toBeNull();
    await act(() => result.current.handleSend());
    act(() => tabs.getState().setActiveTab('a'));
    expect(result.current.response?.body).toContain('/a');
    expect(result.current.failedRequest).toEqual({ method: 'GET', url: `${origin}/a` });
    act(() => tabs.getState().setActiveTab('b'));
    expect(result.current.response?.body).toContain('/b');
  });

  it('writes nothing to the cache for request edits', async () => {
    const { result } = renderController();
    openTab('a', '/a', 1);
    await act(() => result.current.handleSend());
    const setEntry = vi.spyOn(cache.getState(), 'setEntry');
    cache.setState({ setEntry });
    for (const url of ['x', 'xy', 'xyz']) act(() => result.current.handleTabEditorChange('a', { url }));
    expect(setEntry).not.toHaveBeenCalled();
    expect(result.current.response?.body).toContain('/a');
  });

  it('cancels the tab that sends, not the active one, and keeps its attempted request', async () => {
    const { result } = renderController();
    openTab('slow', '/hold', 1);
    let sending!: Promise<void>;
    act(() => {
      sending = result.current.handleSend();
    });
    await vi.waitFor(() => expect(held.length).toBeGreaterThan(0));
    expect(result.current.isCurrentTabSending).toBe(true);
    openTab('other', '/b', 2);
    expect(result.current.isCurrentTabSending).toBe(false);
    act(() => result.current.handleCancelSend());
    await act(() => sending);
    expect(result.current.cancelled).toBe(false);
    expect(cache.getState().getEntry('request:1')).toEqual({
      response: null,
      errorMessage: null,
      failedRequest: { method: 'GET', url: `${origin}/hold` },
      cancelled: true,
    });
    expect(result.current.isSending).toBe(false);
  });

  it('a request created in a new tab leaves the answer of the tab that was shown, on screen and stored', async () => {
    const { result } = renderController();
    openTab('a', '/a', 1);
    await act(() => result.current.handleSend());
    // As the tree creates a request: the new tab opens and its answer starts afresh, before any render.
    act(() => {
      tabs.getState().addTab({ id: 'pending-1', title: 'New', request: newRequestTab('New') });
      result.current.resetTabResponse('pending-1');
    });
    expect(result.current.response).toBeNull();
    expect(cache.getState().getEntry('request:1')?.response?.body).toContain('/a');
    act(() => tabs.getState().setActiveTab('a'));
    expect(result.current.response?.body).toContain('/a');
  });

  it.each([
    ['shown', 'a'],
    ['not shown', 'b'],
  ])('starting a tab\'s answer afresh empties that tab alone when it is %s', async (_case, activeAfter) => {
    const { result } = renderController();
    openTab('a', '/a', 1);
    await act(() => result.current.handleSend());
    openTab('b', '/b', 2);
    await act(() => result.current.handleSend());
    act(() => tabs.getState().setActiveTab(activeAfter));
    act(() => result.current.resetTabResponse('a'));
    expect(cache.getState().getEntry('request:1')).toBeUndefined();
    expect(cache.getState().getEntry('request:2')?.response?.body).toContain('/b');
    act(() => tabs.getState().setActiveTab('a'));
    expect(result.current.response).toBeNull();
  });

  it('a running send of a tab started afresh stops and writes nothing to it', async () => {
    const { result } = renderController();
    openTab('slow', '/hold', 1);
    let sending!: Promise<void>;
    act(() => {
      sending = result.current.handleSend();
    });
    await vi.waitFor(() => expect(result.current.isCurrentTabSending).toBe(true));
    act(() => result.current.resetTabResponse('slow'));
    await act(() => sending);
    expect(result.current.isSending).toBe(false);
    expect(result.current.cancelled).toBe(false);
    expect(cache.getState().getEntry('request:1')).toBeUndefined();
  });

  it('another workspace taking the page keeps every tab\'s stored answer', async () => {
    const { result } = renderController();
    openTab('a', '/a', 1);
    await act(() => result.current.handleSend());
    act(() => {
      tabs.getState().reset();
      result.current.resetSendState();
    });
    expect(result.current.response).toBeNull();
    expect(cache.getState().getEntry('request:1')?.response?.body).toContain('/a');
  });

  it('a send on another tab cancels the running one', async () => {
    const { result } = renderController();
    openTab('a', '/hold', 1);
    let first!: Promise<void>;
    act(() => {
      first = result.current.handleSend();
    });
    openTab('b', '/b', 2);
    await act(async () => {
      await Promise.all([first, result.current.handleSend()]);
    });
    expect(cache.getState().getEntry('request:1')?.cancelled).toBe(true);
    expect(result.current.response?.body).toContain('/b');
    expect(result.current.isSending).toBe(false);
  });

  it('keeps a failed send\'s error and attempted request for its tab while another is shown', async () => {
    const { result } = renderController();
    openTab('a', '', 1);
    act(() => tabs.getState().updateTabRequest('a', { url: 'http://127.0.0.1:1/refused' }));
    let sending!: Promise<void>;
    act(() => {
      sending = result.current.handleSend();
    });
    openTab('b', '/b', 2);
    await act(() => sending);
    const entry = cache.getState().getEntry('request:1')!;
    expect(entry.errorMessage).toBeTruthy();
    expect(entry.failedRequest).toEqual({ method: 'GET', url: 'http://127.0.0.1:1/refused' });
    act(() => tabs.getState().setActiveTab('a'));
    expect(result.current.errorMessage).toBe(entry.errorMessage);
  });

  it('shows a check failure as a panel error and leaves no sending state', async () => {
    const { result } = renderController();
    openTab('a', '', 1);
    act(() => tabs.getState().updateTabRequest('a', { url: '' }));
    await act(() => result.current.handleSend());
    expect(result.current).toMatchObject({ errorMessage: 'Please enter a URL', isSending: false, response: null });
  });

  it('shows a tab\'s answer from the back end\'s store once the cache has loaded it', async () => {
    let finishLoad: (snapshot: ResponseDisplaySnapshot) => void = () => {};
    cache = createDesktopResponseCacheStore({
      load: () => new Promise((resolve) => (finishLoad = resolve)),
      save: async () => {},
      touch: async () => {},
      clear: async () => {},
    });
    const hydrating = cache.getState().hydrateFromBackend();
    const { result } = renderController();
    openTab('a', '/a', 1);
    expect(result.current.response).toBeNull();
    const response = { status: 201, statusText: '', ok: true, timeMs: 1, sizeBytes: 2, headers: {}, body: 'ok', contentType: 'text/plain' };
    await act(async () => {
      finishLoad({ order: ['request:1'], entries: { 'request:1': { response, errorMessage: null, failedRequest: null, cancelled: false } } });
      await hydrating;
    });
    expect(result.current.response?.status).toBe(201);
  });

  it('sends on Mod+Enter outside dialogs', async () => {
    const { result } = renderController();
    openTab('a', '/key', 1);
    act(() => {
      window.dispatchEvent(new KeyboardEvent('keydown', { code: 'Enter', key: 'Enter', ctrlKey: true }));
    });
    await vi.waitFor(() => expect(result.current.response?.body).toContain('/key'));
  });
});

describe('an example tab beside another member\'s change of its response', () => {
  const info = (status: number, message: string) => JSON.stringify({ status, message, headers: {}, timeMs: 0, sizeBytes: 7 });
  const loaded = { id: 7, name: 'Ok', method: 'GET', url: 'http://x/ex', response: '{"n":1}', response_info: info(200, 'OK') };
  const theirs = { ...loaded, response: '{"n":2}', response_info: info(201, 'Created') };

  it.each([
    ['shown, its response left alone', true, null, { body: { n: 2 }, status: 201 }],
    ['shown, its body edited', true, '{"mine":1}', { body: { mine: 1 }, status: 201 }],
    ['not shown, its body edited', false, '{"mine":1}', { body: { mine: 1 }, status: 201 }],
  ])('a tab %s takes what its member left alone, and its save sends both', async (_case, shown, myBody, expected) => {
    const { result } = renderController();
    act(() => {
      tabs.getState().addTab({
        id: 'ex',
        title: 'Ok',
        request: fromExampleRecord(loaded, 'GET', 'http://x'),
        requestId: 1,
        exampleId: 7,
        sourceExamples: [loaded],
        baselineExampleResponse: exampleResponseJson(loaded.response, loaded.response_info),
      });
    });
    act(() => tabs.getState().updateTabRequest('ex', { url: 'http://x/mine' }));
    expect(result.current.response?.status).toBe(200);
    if (myBody !== null) act(() => result.current.handleExampleResponseChange({ body: myBody }));
    if (!shown) openTab('other', '/b', 2);

    // As the tab sync does after the other member's change.
    act(() =>
      tabs.getState().patchTabs(
        new Map([['ex', { sourceExamples: [theirs], baselineExampleResponse: exampleResponseJson(theirs.response, theirs.response_info) }]]),
      ),
    );
    const held = shown ? result.current.response : cache.getState().getEntry('example:7')?.response;
    expect({ body: JSON.parse(held!.body), status: held!.status }).toEqual(expected);
    if (shown) expect(result.current.exampleResponseDirty).toBe(myBody !== null);

    vi.mocked(services.updateExample).mockClear();
    await act(() => result.current.handleSave(tabs.getState().tabs.find((tab) => tab.id === 'ex')));
    const { fields } = vi.mocked(services.updateExample).mock.calls[0]![0];
    expect({
      url: fields.url,
      body: JSON.parse(fields.response as string),
      status: JSON.parse(fields.response_info as string).status,
    }).toEqual({ url: 'http://x/mine', ...expected });
  });
});
