import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { notifications } from '@mantine/notifications';
import { act, renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { startVorqService, type VorqService } from '../../tests/vorq-service/server.mjs';
import { installFakeBridge } from '../platform/testing/fakeBridge';
import { createServiceClient, serviceQueries, setServiceClient, type AppVersionEntry } from '../workspaces';
import { apiOrigin } from './installerUrl';
import { KNOWN_APP_VERSION_KEY } from './knownVersion';
import { useApiAppVersionCheckState, VERSION_CHECK_DELAY_MS, type VersionCheckOptions } from './useApiAppVersionCheckState';

const NEWER: AppVersionEntry = { version: '1.0.4', status: 'latest', linux_url: '/files/vorq-1.0.4', windows_url: '/files/vorq-1.0.4.exe', mac_url: '/files/vorq-1.0.4.dmg' };
const INSTALLED: AppVersionEntry = { version: '1.0.3', status: 'latest' };

let service: VorqService;
let cache: QueryClient;

beforeAll(async () => {
  service = await startVorqService({ log: () => {} });
  setServiceClient(createServiceClient(service.apiBaseUrl));
});
afterAll(async () => {
  setServiceClient(null);
  await service.close();
});

const toasts = () => vi.mocked(notifications.show).mock.calls.map(([toast]) => [toast.color, toast.message]);

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem('memberSession', JSON.stringify({ member_token: service.createSession('09120000077').token }));
  cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  service.setAppVersions([]);
  service.clearRules();
  vi.spyOn(notifications, 'show').mockReturnValue('');
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  delete window.__VORQ_INTERNALS__;
  cache.clear();
});

function mount(options: VersionCheckOptions = {}) {
  const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={cache}>{children}</QueryClientProvider>;
  return renderHook(() => useApiAppVersionCheckState(options), { wrapper });
}

const hold = (list: AppVersionEntry[]) => act(() => void cache.setQueryData(serviceQueries.appVersions().queryKey, list));

describe('the timed check', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  });

  it('offers a newer version 4 s after the list arrived, and only then', async () => {
    hold([NEWER]);
    const { result } = mount();
    await act(() => vi.advanceTimersByTimeAsync(VERSION_CHECK_DELAY_MS - 1));
    expect(result.current.isOpen).toBe(false);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(result.current).toMatchObject({ isOpen: true, phase: 'available', available: NEWER });
    expect(result.current.downloadUrl).toBe(`${apiOrigin()}/files/vorq-1.0.4`);
    expect(localStorage.getItem(KNOWN_APP_VERSION_KEY)).toBeNull();
  });

  it('waits again after a change, and never runs twice', async () => {
    const { result } = mount();
    hold([INSTALLED]);
    await act(() => vi.advanceTimersByTimeAsync(3000));
    hold([NEWER]);
    await act(() => vi.advanceTimersByTimeAsync(3000));
    expect(result.current.isOpen).toBe(false);
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(result.current.available).toEqual(NEWER);
    act(() => result.current.dismiss());
    hold([{ ...NEWER, version: '1.0.5' }]);
    await act(() => vi.advanceTimersByTimeAsync(10 * VERSION_CHECK_DELAY_MS));
    expect(result.current.isOpen).toBe(false);
  });

  it('decides with the installed version that arrived during the wait', async () => {
    let tellVersion: (version: string) => void = () => {};
    installFakeBridge((call) => (call.cmd === 'plugin:app|version' ? new Promise((resolve) => (tellVersion = resolve)) : null));
    hold([INSTALLED]);
    const { result } = mount();
    await act(() => vi.advanceTimersByTimeAsync(1000));
    await act(async () => tellVersion('1.0.3'));
    await act(() => vi.advanceTimersByTimeAsync(VERSION_CHECK_DELAY_MS));
    expect(result.current).toMatchObject({ isOpen: false, currentVersion: '1.0.3', phase: 'idle' });
    expect(localStorage.getItem(KNOWN_APP_VERSION_KEY)).toBe('1.0.3');
    expect(toasts()).toEqual([]);
  });

  it.each([
    ['the version was already dismissed', () => localStorage.setItem(KNOWN_APP_VERSION_KEY, '1.0.4'), {}],
    ['the signed-update dialog is open', () => {}, { isOtherDialogOpen: () => true }],
  ])('opens nothing when %s', async (_, before, options) => {
    before();
    hold([NEWER]);
    const { result } = mount(options);
    await act(() => vi.advanceTimersByTimeAsync(VERSION_CHECK_DELAY_MS));
    expect(result.current.isOpen).toBe(false);
  });

  it('starts no wait for an empty list', async () => {
    hold([]);
    const { result } = mount();
    await act(() => vi.advanceTimersByTimeAsync(VERSION_CHECK_DELAY_MS * 2));
    hold([NEWER]);
    await act(() => vi.advanceTimersByTimeAsync(VERSION_CHECK_DELAY_MS));
    expect(result.current.isOpen).toBe(true);
  });
});

describe('the manual check', () => {
  it('offers what the service lists, even a version dismissed before', async () => {
    localStorage.setItem(KNOWN_APP_VERSION_KEY, '1.0.4');
    service.setAppVersions([NEWER]);
    const { result } = mount();
    await act(() => result.current.checkForUpdate());
    expect(result.current).toMatchObject({ isOpen: true, phase: 'available', available: NEWER });
  });

  it('on an empty list says the app is current', async () => {
    const { result } = mount();
    await act(() => result.current.checkForUpdate());
    expect(result.current.phase).toBe('idle');
    expect(toasts()).toEqual([['success', "You're on the latest version."]]);
  });

  it('shows the service failure, not "latest", when the held list offers nothing', async () => {
    service.addRule({ path: '^/appVersions$', status: 500, body: { status: false, message: 'Service down for maintenance' } });
    const { result } = mount();
    await act(() => result.current.checkForUpdate());
    expect(result.current).toMatchObject({ phase: 'error', isOpen: false, errorMessage: 'Service down for maintenance' });
    expect(toasts()).toEqual([['danger', 'Service down for maintenance']]);
  });

  it('opens the dialog from the held list when the refetch fails but it offers a newer version', async () => {
    hold([NEWER]);
    service.addRule({ path: '^/appVersions$', drop: true });
    const { result } = mount();
    await act(() => result.current.checkForUpdate());
    expect(result.current).toMatchObject({ phase: 'available', isOpen: true, available: NEWER });
    expect(toasts()).toEqual([]);
  });

  it('reports a list it cannot read as a failed check', async () => {
    service.setAppVersions([{ version: '1.0.4' }, { version: 5 }]);
    const { result } = mount();
    await act(() => result.current.checkForUpdate());
    expect(result.current.phase).toBe('error');
    expect(result.current.errorMessage).not.toBeNull();
    expect(result.current.isOpen).toBe(false);
  });

  it('runs one refetch at a time', async () => {
    service.setAppVersions([NEWER]);
    service.addRule({ path: '^/appVersions$', delayMs: 300, times: 1 });
    const seen: string[] = [];
    service.events.on('request', ({ path }) => seen.push(path));
    const { result } = mount();
    let first!: Promise<void>;
    act(() => {
      first = result.current.checkForUpdate();
    });
    await act(() => result.current.checkForUpdate());
    expect(result.current.phase).toBe('checking');
    await act(() => first);
    expect(seen.filter((path) => path === '/appVersions')).toHaveLength(1);
    expect(result.current.phase).toBe('available');
  });
});

describe('download and dismiss', () => {
  function desktopDownloads(outcome: (args: Record<string, any>) => unknown) {
    installFakeBridge(async ({ cmd, args }) => {
      if (cmd === 'plugin:app|version') return '1.0.3';
      if (cmd === 'plugin:path|resolve_directory') return '/home/m/Downloads';
      if (cmd === 'plugin:path|join') return args.paths.join('/');
      if (cmd === 'download_release') return outcome(args);
      throw `unexpected ${cmd}`;
    });
  }

  async function offered() {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    hold([NEWER]);
    const hook = mount();
    await act(() => vi.advanceTimersByTimeAsync(VERSION_CHECK_DELAY_MS));
    vi.useRealTimers();
    expect(hook.result.current.isOpen).toBe(true);
    return hook;
  }

  it('saves into Downloads, remembers the downloaded version and ends at 100', async () => {
    desktopDownloads((args) => {
      window.__VORQ_INTERNALS__!.channels.get(args.onProgress.__channel)!({ loaded: 4, total: 8, percent: 95 });
      return 8;
    });
    const { result } = await offered();
    await act(() => result.current.download());
    expect(result.current).toMatchObject({ phase: 'done', progress: 100, savedFilePath: '/home/m/Downloads/vorq-1.0.4', isOpen: true });
    expect(localStorage.getItem(KNOWN_APP_VERSION_KEY)).toBe('1.0.4');
  });

  it('keeps the last percent on failure, remembers nothing, and a dismiss then resets', async () => {
    desktopDownloads((args) => {
      window.__VORQ_INTERNALS__!.channels.get(args.onProgress.__channel)!({ loaded: 0, total: 0, percent: 0 });
      window.__VORQ_INTERNALS__!.channels.get(args.onProgress.__channel)!({ loaded: 3, total: 3, percent: 95 });
      throw 'Save error: Permission denied (os error 13)';
    });
    const { result } = await offered();
    await act(() => result.current.download());
    expect(result.current).toMatchObject({
      phase: 'error',
      progress: 95,
      errorMessage: 'Could not download from update server. Save error: Permission denied (os error 13)',
      isOpen: true,
    });
    expect(localStorage.getItem(KNOWN_APP_VERSION_KEY)).toBeNull();
    act(() => result.current.dismiss());
    expect(result.current).toMatchObject({ isOpen: false, phase: 'idle', progress: 0, errorMessage: null, available: NEWER });
    expect(result.current.downloadUrl).not.toBe('');
    expect(localStorage.getItem(KNOWN_APP_VERSION_KEY)).toBe('1.0.4');
  });

  it('a timed or manual decision leaves a running download alone', async () => {
    let finish: (bytes: number) => void = () => {};
    desktopDownloads(() => new Promise((resolve) => (finish = resolve)));
    const { result } = await offered();
    let download!: Promise<void>;
    act(() => {
      download = result.current.download();
    });
    await waitFor(() => expect(result.current.phase).toBe('downloading'));
    service.setAppVersions([{ ...NEWER, version: '1.0.5' }]);
    await act(() => result.current.checkForUpdate());
    expect(result.current).toMatchObject({ phase: 'downloading', available: NEWER });
    finish(8);
    await act(() => download);
    expect(result.current.phase).toBe('done');
    expect(localStorage.getItem(KNOWN_APP_VERSION_KEY)).toBe('1.0.4');
  });

  it('the timed check does not take over a download started from a manual check', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    let finish: (bytes: number) => void = () => {};
    installFakeBridge(async ({ cmd, args }) => {
      if (cmd === 'plugin:app|version') return '1.0.3';
      if (cmd === 'plugin:path|resolve_directory') return '/home/m/Downloads';
      if (cmd === 'plugin:path|join') return args.paths.join('/');
      if (cmd === 'download_release') return new Promise((resolve) => (finish = resolve));
      throw `unexpected ${cmd}`;
    });
    service.setAppVersions([NEWER]);
    hold([NEWER]);
    const { result } = mount();
    await act(async () => {
      const check = result.current.checkForUpdate();
      await vi.advanceTimersByTimeAsync(100);
      await check;
    });
    expect(result.current.phase).toBe('available');
    let download!: Promise<void>;
    act(() => {
      download = result.current.download();
    });
    await act(() => vi.advanceTimersByTimeAsync(2 * VERSION_CHECK_DELAY_MS));
    expect(result.current).toMatchObject({ phase: 'downloading', isOpen: true });
    finish(8);
    await act(() => download);
    expect(result.current.phase).toBe('done');
  });

  it('does nothing without an installer for this platform', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    hold([{ version: '1.0.4' }]);
    const { result } = mount();
    await act(() => vi.advanceTimersByTimeAsync(VERSION_CHECK_DELAY_MS));
    expect(result.current.downloadUrl).toBe('');
    await act(() => result.current.download());
    expect(result.current.phase).toBe('available');
  });
});
