/**
 * The theme preference kept on the device and its effect on the document
 * root. Framework-free, so that it can run before the first render; the
 * app's own page does the same in its inline start-up script (index.html).
 */

export type ThemePreference = 'light' | 'dark' | 'system';
export type ResolvedTheme = 'light' | 'dark';

export const THEME_STORAGE_KEY = 'vorq-theme';
export const SYSTEM_DARK_QUERY = '(prefers-color-scheme: dark)';

/** The stored preference; anything else, or unreadable storage, counts as "system". */
export function readThemePreference(): ThemePreference {
  try {
    const stored = localStorage.getItem(THEME_STORAGE_KEY);
    return stored === 'light' || stored === 'dark' ? stored : 'system';
  } catch {
    return 'system';
  }
}

export function storeThemePreference(preference: ThemePreference): void {
  try {
    localStorage.setItem(THEME_STORAGE_KEY, preference);
  } catch {
    // The choice still holds for this page's life.
  }
}

export function systemPrefersDark(): boolean {
  return typeof window.matchMedia === 'function' && window.matchMedia(SYSTEM_DARK_QUERY).matches;
}

export function resolveTheme(preference: ThemePreference): ResolvedTheme {
  if (preference === 'system') return systemPrefersDark() ? 'dark' : 'light';
  return preference;
}

/** Puts the resolved theme on the document root: the class `dark` and the colour scheme. */
export function applyResolvedTheme(theme: ResolvedTheme): void {
  const root = document.documentElement;
  root.classList.toggle('dark', theme === 'dark');
  root.style.colorScheme = theme;
  // Left behind by earlier versions, which marked the theme with an attribute.
  root.removeAttribute('data-vq-theme');
}

/** Applies the stored preference; a page without the start-up script calls it before its first render. */
export function applyStoredTheme(): ResolvedTheme {
  const resolved = resolveTheme(readThemePreference());
  applyResolvedTheme(resolved);
  return resolved;
}
