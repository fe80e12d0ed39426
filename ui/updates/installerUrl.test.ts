import { afterEach, describe, expect, it, vi } from 'vitest';
import type { AppVersionEntry } from '../workspaces';
import { apiOrigin, detectPlatform, installerUrlFor, type Platform } from './installerUrl';

const settings = { apiBaseUrl: 'https://api.example.test:8443/api/users/', defaultApiOrigin: 'https://fallback.example.test' };

describe('apiOrigin', () => {
  it.each([
    ['https://api.example.test/api/users/', 'https://api.example.test'],
    ['https://api.example.test:443/api/users', 'https://api.example.test'],
    ['http://127.0.0.1:8787/api/users', 'http://127.0.0.1:8787'],
    ['/api/users', 'https://fallback.example.test'],
    ['', 'https://fallback.example.test'],
  ])('%j gives %j', (apiBaseUrl, origin) => {
    expect(apiOrigin({ ...settings, apiBaseUrl })).toBe(origin);
  });
});

describe('installerUrlFor', () => {
  it.each<[string, Partial<AppVersionEntry>, Platform, string]>([
    ['windowsUrl after an empty windows_url', { windows_url: '', windowsUrl: 'files/setup.exe' }, 'windows', 'https://api.example.test:8443/files/setup.exe'],
    ['mac from its last alias', { macUrl: 'https://cdn.example.test/a.dmg' }, 'mac', 'https://cdn.example.test/a.dmg'],
    ['mac from macos_url', { macos_url: '/m.dmg', macUrl: '/n.dmg' }, 'mac', 'https://api.example.test:8443/m.dmg'],
    ['a path with blanks around it', { linux_url: '  /files/a.dmg  ' }, 'linux', 'https://api.example.test:8443/files/a.dmg'],
    ['an absolute URL in capitals', { linux_url: ' HTTPS://CDN.example.test/x ' }, 'linux', 'HTTPS://CDN.example.test/x'],
    ['a blank first field hides the later ones', { windows_url: '   ', windowsUrl: '/files/setup.exe' }, 'windows', ''],
    ['no field for the platform', { windows_url: '/w.exe' }, 'linux', ''],
  ])('%s', (_, fields, platform, url) => {
    expect(installerUrlFor({ version: '1.0.4', ...fields }, platform, settings)).toBe(url);
  });
});

describe('detectPlatform', () => {
  afterEach(() => vi.unstubAllGlobals());

  it.each<[string, string, Platform]>([
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'Win32', 'windows'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)', 'MacIntel', 'mac'],
    ['Mozilla/5.0 (X11; Linux x86_64)', 'Linux x86_64', 'linux'],
    ['Mozilla/5.0 (X11; Linux x86_64)', 'Win32', 'windows'],
    ['Darwin', '', 'windows'],
  ])('%j on %j gives %s', (userAgent, platform, expected) => {
    vi.stubGlobal('navigator', { userAgent, platform });
    expect(detectPlatform()).toBe(expected);
  });

  it('is linux without a navigator', () => {
    vi.stubGlobal('navigator', undefined);
    expect(detectPlatform()).toBe('linux');
  });
});
