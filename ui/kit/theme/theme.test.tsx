import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { layOutLikeAWindow } from '../testing/windowLayout';
import { ThemeMenu } from './ThemeMenu';
import { ThemeProvider } from './ThemeProvider';
import { applyStoredTheme } from './themePreference';
import { useAppTheme } from './useAppTheme';

/** A desktop colour-scheme setting that tests can flip. */
function fakeSystemScheme(initiallyDark: boolean) {
  let dark = initiallyDark;
  const listeners = new Set<(event: { matches: boolean }) => void>();
  const DARK_QUERY = '(prefers-color-scheme: dark)';
  vi.spyOn(window, 'matchMedia').mockImplementation(
    (query: string) =>
      ({
        get matches() {
          return query === DARK_QUERY && dark;
        },
        media: query,
        addEventListener: (_type: string, listener: (event: { matches: boolean }) => void) => {
          if (query === DARK_QUERY) listeners.add(listener);
        },
        removeEventListener: (_type: string, listener: (event: { matches: boolean }) => void) => listeners.delete(listener),
      }) as unknown as MediaQueryList,
  );
  return {
    set(nextDark: boolean) {
      dark = nextDark;
      act(() => listeners.forEach((listener) => listener({ matches: dark })));
    },
    listenerCount: () => listeners.size,
  };
}

const root = document.documentElement;

beforeEach(() => {
  localStorage.clear();
  root.className = '';
});
afterEach(() => vi.restoreAllMocks());

describe('applyStoredTheme', () => {
  it.each([
    ['nothing stored and a dark desktop', null, true, 'dark'],
    ['nothing stored and a light desktop', null, false, 'light'],
    ['"blue" counts as system', 'blue', true, 'dark'],
    ['"light" on a dark desktop', 'light', true, 'light'],
    ['"dark" on a light desktop', 'dark', false, 'dark'],
  ])('%s resolves to %s', (_name, stored, systemDark, expected) => {
    fakeSystemScheme(systemDark);
    if (stored !== null) localStorage.setItem('vorq-theme', stored);
    root.setAttribute('data-vq-theme', 'old');
    expect(applyStoredTheme()).toBe(expected);
    expect(root.classList.contains('dark')).toBe(expected === 'dark');
    expect(root.style.colorScheme).toBe(expected);
    expect(root.hasAttribute('data-vq-theme')).toBe(false);
  });
});

describe('ThemeProvider', () => {
  it('follows the desktop at once while "system", and not after "dark" is chosen', async () => {
    const system = fakeSystemScheme(true);
    // The real kit provider, not the test one: without a layout its menu would hide.
    layOutLikeAWindow();
    render(
      <ThemeProvider>
        <ThemeMenu />
      </ThemeProvider>,
    );
    expect(root).toHaveClass('dark');
    expect(root.getAttribute('data-mantine-color-scheme')).toBe('dark');
    expect(screen.getByRole('button', { name: 'Theme: System (dark)' })).toBeInTheDocument();

    system.set(false);
    expect(root).not.toHaveClass('dark');
    expect(root.getAttribute('data-mantine-color-scheme')).toBe('light');
    expect(screen.getByRole('button', { name: 'Theme: System (light)' })).toBeInTheDocument();

    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: 'Theme: System (light)' }));
    await user.click(await screen.findByRole('menuitemradio', { name: 'Dark' }));
    expect(localStorage.getItem('vorq-theme')).toBe('dark');
    expect(root).toHaveClass('dark');
    expect(system.listenerCount()).toBe(0);

    system.set(false);
    expect(root).toHaveClass('dark');
    expect(screen.getByRole('button', { name: 'Theme: Dark (dark)' })).toBeInTheDocument();
  });

  it('keeps the choice for the page when storage refuses it', async () => {
    fakeSystemScheme(false);
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('denied');
    });
    function Choose() {
      const { setPreference, resolvedTheme } = useAppTheme();
      return <button onClick={() => setPreference('dark')}>{resolvedTheme}</button>;
    }
    render(
      <ThemeProvider>
        <Choose />
      </ThemeProvider>,
    );
    await userEvent.setup().click(screen.getByRole('button', { name: 'light' }));
    expect(screen.getByRole('button', { name: 'dark' })).toBeInTheDocument();
  });

  it('refuses useAppTheme outside the provider', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    function Lonely() {
      useAppTheme();
      return null;
    }
    expect(() => render(<Lonely />)).toThrow('useAppTheme must be used within ThemeProvider');
  });
});
