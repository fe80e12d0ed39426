import { act, fireEvent, screen } from '@testing-library/react';
import type { Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import indexHtml from '../index.html?raw';
import { MEMBER_SESSION_KEY } from '../workspaces';
import { mountApp } from './entry/mountApp';
import { renderFirstScreenTemplates } from './firstScreen';

// The page's own start-up script, as index.html carries it.
const startUpScript = /<script>([\s\S]*?)<\/script>/.exec(indexHtml)![1]!;

let systemDark = false;
let mounted: Root | null = null;

function mount(...args: Parameters<typeof mountApp>) {
  act(() => {
    mounted = mountApp(...args);
  });
}
const realMatchMedia = window.matchMedia;

function setSystemDark(dark: boolean) {
  systemDark = dark;
}

interface Visit {
  path: string;
  theme: string | null;
  dark: boolean;
  session?: boolean;
}

/** The built page's body for `visit`, after its start-up script ran. */
function openBuiltPage({ path, theme, dark, session = false }: Visit) {
  const templates = renderFirstScreenTemplates(setSystemDark);
  systemDark = dark;
  localStorage.clear();
  if (theme !== null) localStorage.setItem('vorq-theme', theme);
  if (session) localStorage.setItem(MEMBER_SESSION_KEY, JSON.stringify({ member_token: 't' }));
  history.replaceState(null, '', path);
  document.documentElement.removeAttribute('class');
  document.head.innerHTML = `<link rel="modulepreload" href="${APP_ENTRY}" data-app-entry>`;
  document.body.innerHTML = `<div id="root"></div>${templates}`;
  new Function(startUpScript)();
  return document.getElementById('root')!;
}

const APP_ENTRY = '/assets/index-entry.js';

/** The app's code the start-up script has started so far. */
const startedEntries = () => [...document.head.querySelectorAll<HTMLScriptElement>('script[type="module"]')].map((script) => new URL(script.src).pathname);

beforeEach(() => {
  systemDark = false;
  window.matchMedia = (query: string) => ({ ...realMatchMedia(query), matches: systemDark });
});

afterEach(() => {
  act(() => mounted?.unmount());
  mounted = null;
  window.matchMedia = realMatchMedia;
  document.head.innerHTML = '';
  document.body.innerHTML = '';
  localStorage.clear();
});

describe('the start-up script', () => {
  it.each([
    { path: '/login', theme: 'light', dark: false, shown: 'light-light' },
    { path: '/login', theme: 'dark', dark: false, shown: 'dark-dark' },
    { path: '/login', theme: null, dark: true, shown: 'system-dark' },
    { path: '/login', theme: 'sepia', dark: false, shown: 'system-light' },
    { path: '/?a=1#b', theme: 'light', dark: false, shown: 'light-light', end: '/login?a=1#b' },
    { path: '/referral', theme: 'dark', dark: false, shown: null },
    { path: '/', theme: 'dark', dark: false, session: true, shown: null, end: '/' },
  ])('at $path with theme $theme (system dark $dark, session $session) shows $shown', ({ path, theme, dark, session, shown, end }) => {
    const root = openBuiltPage({ path, theme, dark, session });
    expect(root.getAttribute('data-first-screen')).toBe(shown);
    expect(root.textContent?.includes('Send verification code')).toBe(shown !== null);
    expect(document.querySelectorAll('template')).toHaveLength(0);
    const scheme = shown?.split('-')[1] ?? (theme === 'dark' || (theme !== 'light' && dark) ? 'dark' : 'light');
    expect(document.documentElement.getAttribute('data-mantine-color-scheme')).toBe(scheme);
    expect(document.documentElement.classList.contains('dark')).toBe(scheme === 'dark');
    if (end) expect(`${location.pathname}${location.search}${location.hash}`).toBe(end);
  });

  describe("starts the app's code", () => {
    beforeEach(() => {
      vi.useFakeTimers({ toFake: ['setTimeout', 'requestAnimationFrame'] });
    });
    afterEach(() => {
      vi.useRealTimers();
    });

    it('after the drawn screen has had its first frame, once', () => {
      openBuiltPage({ path: '/login', theme: 'light', dark: false });
      expect(startedEntries()).toEqual([]);
      vi.advanceTimersToNextFrame();
      vi.advanceTimersByTime(200);
      expect(startedEntries()).toEqual([APP_ENTRY]);
    });

    it('in a page that draws no frames, all the same', () => {
      const frame = vi.spyOn(window, 'requestAnimationFrame').mockImplementation(() => 0);
      openBuiltPage({ path: '/login', theme: 'light', dark: false });
      vi.advanceTimersByTime(200);
      expect(startedEntries()).toEqual([APP_ENTRY]);
      frame.mockRestore();
    });

    it.each([
      { path: '/referral', session: false },
      { path: '/', session: true },
    ])('at once where nothing is drawn first ($path, session $session)', ({ path, session }) => {
      openBuiltPage({ path, theme: 'dark', dark: false, session });
      expect(startedEntries()).toEqual([APP_ENTRY]);
    });
  });
});

describe('the app at start', () => {
  afterEach(() => {
    delete window.__VORQ_INTERNALS__;
  });

  it.each([
    { theme: 'light', dark: false, desktop: false },
    { theme: 'dark', dark: false, desktop: false },
    { theme: null, dark: false, desktop: false },
    { theme: null, dark: true, desktop: false },
    { theme: 'dark', dark: false, desktop: true },
  ])('takes over the drawn sign-in screen (theme $theme, system dark $dark, desktop $desktop) and answers input', async ({ theme, dark, desktop }) => {
    const root = openBuiltPage({ path: '/login', theme, dark });
    // The build draws the screen outside the desktop; the window's page takes it over all the same.
    if (desktop) {
      window.__VORQ_INTERNALS__ = { invoke: () => new Promise(() => {}), channels: new Map(), events: new Map(), nextId: () => 1 };
    }
    const drawnInput = screen.getByLabelText('Phone number');
    const errors = vi.spyOn(console, 'error');
    const recoverable = vi.fn();
    mount(root, { onRecoverableError: recoverable });
    await act(async () => {});

    // Taken over, not drawn again: the same elements, and no mismatch reported.
    expect(screen.getByLabelText('Phone number')).toBe(drawnInput);
    expect(root).not.toHaveAttribute('data-first-screen');
    expect(recoverable).not.toHaveBeenCalled();
    expect(errors).not.toHaveBeenCalled();
    fireEvent.change(drawnInput, { target: { value: '09120000000' } });
    expect(screen.getByRole('button', { name: 'Send verification code' })).toBeEnabled();
    errors.mockRestore();
  });

  it('keeps what was typed before the app took over', async () => {
    const root = openBuiltPage({ path: '/login', theme: 'light', dark: false });
    const drawnInput = screen.getByLabelText<HTMLInputElement>('Phone number');
    drawnInput.value = '09120000000';
    mount(root);
    await act(async () => {});
    expect(screen.getByLabelText<HTMLInputElement>('Phone number').value).toBe('09120000000');
    expect(screen.getByRole('button', { name: 'Send verification code' })).toBeEnabled();
  });

  it('draws anew where the drawn screen does not apply', async () => {
    const root = openBuiltPage({ path: '/referral', theme: 'dark', dark: false });
    root.innerHTML = '<p>left over</p>';
    mount(root);
    expect(root).not.toHaveTextContent('left over');
  });
});
