import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const KEY = 'vorq-app-settings';

async function loadStore() {
  vi.resetModules();
  return import('./appSettingsStore');
}

function stored(): unknown {
  const raw = localStorage.getItem(KEY);
  return raw === null ? null : JSON.parse(raw);
}

describe('settings store loading', () => {
  beforeEach(() => localStorage.clear());
  afterEach(() => vi.restoreAllMocks());

  it('starts from the defaults when nothing is stored', async () => {
    const { getAppSettings } = await loadStore();
    expect(getAppSettings()).toEqual({
      useSystemProxyForRequests: false,
      useSystemProxyForApp: false,
      logTimezone: 'UTC',
    });
  });

  it.each([
    {
      name: 'version 1 with only the single proxy switch',
      record: { state: { useSystemProxy: true }, version: 1 },
      expected: { useSystemProxyForRequests: true, useSystemProxyForApp: false, logTimezone: 'UTC' },
      themeKeyRemoved: true,
    },
    {
      name: 'version 1 whose explicit false wins over the old switch',
      record: { state: { useSystemProxyForRequests: false, useSystemProxy: true, logTimezone: 'Asia/Kolkata' }, version: 1 },
      expected: { useSystemProxyForRequests: false, useSystemProxyForApp: false, logTimezone: 'Asia/Kolkata' },
      themeKeyRemoved: true,
    },
    {
      name: 'version 1 whose null falls back to the old switch',
      record: { state: { useSystemProxyForRequests: null, useSystemProxy: true }, version: 1 },
      expected: { useSystemProxyForRequests: true, useSystemProxyForApp: false, logTimezone: 'UTC' },
      themeKeyRemoved: true,
    },
    {
      name: 'version 0 without any state',
      record: { version: 0 },
      expected: { useSystemProxyForRequests: false, useSystemProxyForApp: false, logTimezone: 'UTC' },
      themeKeyRemoved: true,
    },
    {
      name: 'version 3 is migrated too but leaves the theme key',
      record: { state: { useSystemProxy: true, useSystemProxyForApp: true }, version: 3 },
      expected: { useSystemProxyForRequests: true, useSystemProxyForApp: true, logTimezone: 'UTC' },
      themeKeyRemoved: false,
    },
  ])('migrates $name and writes version 2 back', async ({ record, expected, themeKeyRemoved }) => {
    localStorage.setItem(KEY, JSON.stringify(record));
    localStorage.setItem('vorq-color-theme', 'dark');
    const { getAppSettings } = await loadStore();
    expect(getAppSettings()).toEqual(expected);
    expect(stored()).toEqual({ state: expected, version: 2 });
    expect(localStorage.getItem('vorq-color-theme')).toBe(themeKeyRemoved ? null : 'dark');
  });

  it('uses a version-2 record as stored, laid over the defaults', async () => {
    localStorage.setItem(KEY, JSON.stringify({ state: { useSystemProxyForApp: true }, version: 2 }));
    const { getAppSettings } = await loadStore();
    expect(getAppSettings()).toEqual({ useSystemProxyForRequests: false, useSystemProxyForApp: true, logTimezone: 'UTC' });
  });

  it('uses the state unchanged when the version is not a number', async () => {
    localStorage.setItem(KEY, JSON.stringify({ state: { useSystemProxy: true, logTimezone: 'Europe/Berlin' }, version: '1' }));
    const { getAppSettings } = await loadStore();
    expect(getAppSettings()).toEqual({ useSystemProxyForRequests: false, useSystemProxyForApp: false, logTimezone: 'Europe/Berlin' });
  });

  it('keeps the defaults and the stored text when the record is not JSON', async () => {
    localStorage.setItem(KEY, '{not json');
    const { getAppSettings } = await loadStore();
    expect(getAppSettings().logTimezone).toBe('UTC');
    expect(localStorage.getItem(KEY)).toBe('{not json');
  });
});

describe('settings store actions', () => {
  beforeEach(() => localStorage.clear());
  afterEach(() => vi.restoreAllMocks());

  it('writes exactly the three fields on every change', async () => {
    const { useAppSettingsStore, getAppSettings } = await loadStore();
    useAppSettingsStore.getState().setUseSystemProxyForApp(true);
    expect(stored()).toEqual({
      state: { useSystemProxyForRequests: false, useSystemProxyForApp: true, logTimezone: 'UTC' },
      version: 2,
    });
    useAppSettingsStore.getState().setLogTimezone('Asia/Tokyo');
    expect(getAppSettings()).toEqual({ useSystemProxyForRequests: false, useSystemProxyForApp: true, logTimezone: 'Asia/Tokyo' });
  });

  it('still changes the setting when storage refuses the write', async () => {
    const { useAppSettingsStore, getAppSettings } = await loadStore();
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });
    expect(() => useAppSettingsStore.getState().setUseSystemProxyForRequests(true)).not.toThrow();
    expect(getAppSettings().useSystemProxyForRequests).toBe(true);
  });

  it('hands out a fresh copy each time', async () => {
    const { getAppSettings } = await loadStore();
    const first = getAppSettings();
    first.logTimezone = 'changed';
    expect(getAppSettings().logTimezone).toBe('UTC');
  });
});
