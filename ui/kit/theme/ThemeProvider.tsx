import '@mantine/core/styles.css';
import '@mantine/notifications/styles.css';
import '../../styles/index.css';
import { MantineProvider } from '@mantine/core';
import { Notifications } from '@mantine/notifications';
import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { vorqCssVariablesResolver, vorqMantineTheme } from './mantineTheme';
import {
  applyResolvedTheme,
  readThemePreference,
  resolveTheme,
  storeThemePreference,
  SYSTEM_DARK_QUERY,
  type ThemePreference,
} from './themePreference';
import { AppThemeContext, type AppThemeValue } from './useAppTheme';

/** How long every toast stays, in milliseconds. */
export const TOAST_DURATION_MS = 2000;

/**
 * The outermost provider: owns the theme preference, keeps the document root
 * and the component kit in step with it, and hosts the toasts. It also hosts
 * the kit's own provider, so the toasts and everything inside share one kit
 * theme bound to the app's tokens.
 */
export function ThemeProvider({ children }: { children?: ReactNode }) {
  const [preference, setPreferenceState] = useState<ThemePreference>(readThemePreference);
  const [resolvedTheme, setResolvedTheme] = useState(() => resolveTheme(preference));

  useEffect(() => {
    const apply = () => {
      const resolved = resolveTheme(preference);
      applyResolvedTheme(resolved);
      setResolvedTheme(resolved);
    };
    apply();
    if (preference !== 'system' || typeof window.matchMedia !== 'function') return;
    const query = window.matchMedia(SYSTEM_DARK_QUERY);
    query.addEventListener('change', apply);
    return () => query.removeEventListener('change', apply);
  }, [preference]);

  const value = useMemo<AppThemeValue>(
    () => ({
      preference,
      resolvedTheme,
      setPreference: (next) => {
        storeThemePreference(next);
        setPreferenceState(next);
      },
    }),
    [preference, resolvedTheme],
  );

  return (
    <AppThemeContext.Provider value={value}>
      <MantineProvider
        theme={vorqMantineTheme}
        cssVariablesResolver={vorqCssVariablesResolver}
        forceColorScheme={resolvedTheme}
      >
        {children}
        <Notifications position="top-center" autoClose={TOAST_DURATION_MS} className="vq-toasts" />
      </MantineProvider>
    </AppThemeContext.Provider>
  );
}
