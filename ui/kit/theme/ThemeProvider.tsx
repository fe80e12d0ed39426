// The component kit's styles in the "mantine" cascade layer, so the app's
// own styles win whatever their order. Here only what the first screens
// (sign-in, the notices, toasts) draw; the screens after sign-in load the
// whole set with their code (ui/shell/entry/AppRoutes.tsx).
import '@mantine/core/styles/baseline.layer.css';
import '@mantine/core/styles/default-css-variables.layer.css';
import '@mantine/core/styles/global.layer.css';
import '@mantine/core/styles/UnstyledButton.layer.css';
import '@mantine/core/styles/VisuallyHidden.layer.css';
import '@mantine/core/styles/Paper.layer.css';
import '@mantine/core/styles/Text.layer.css';
import '@mantine/core/styles/Title.layer.css';
import '@mantine/core/styles/Group.layer.css';
import '@mantine/core/styles/Stack.layer.css';
import '@mantine/core/styles/Card.layer.css';
import '@mantine/core/styles/Button.layer.css';
import '@mantine/core/styles/ActionIcon.layer.css';
import '@mantine/core/styles/CloseButton.layer.css';
import '@mantine/core/styles/Loader.layer.css';
import '@mantine/core/styles/Badge.layer.css';
import '@mantine/core/styles/Input.layer.css';
import '@mantine/core/styles/InlineInput.layer.css';
import '@mantine/core/styles/PinInput.layer.css';
import '@mantine/core/styles/Popover.layer.css';
import '@mantine/core/styles/Menu.layer.css';
import '@mantine/core/styles/Overlay.layer.css';
import '@mantine/core/styles/ModalBase.layer.css';
import '@mantine/core/styles/Modal.layer.css';
import '@mantine/core/styles/Notification.layer.css';
import '@mantine/notifications/styles.layer.css';
import '../../styles/index.css';
import { MantineProvider } from '@mantine/core';
import { lazy, Suspense, useEffect, useMemo, useState, type ReactNode } from 'react';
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

// The toasts' host and its animation code load once the page is on show:
// no toast is drawn before then, and one shown earlier waits in its store.
const ToastHost = lazy(() => import('./ToastHost').then((module) => ({ default: module.ToastHost })));

/**
 * The outermost provider: owns the theme preference, keeps the document root
 * and the component kit in step with it, and hosts the toasts. It also hosts
 * the kit's own provider, so the toasts and everything inside share one kit
 * theme bound to the app's tokens.
 */
export function ThemeProvider({ children }: { children?: ReactNode }) {
  const [preference, setPreferenceState] = useState<ThemePreference>(readThemePreference);
  const [resolvedTheme, setResolvedTheme] = useState(() => resolveTheme(preference));
  const [mounted, setMounted] = useState(false);
  useEffect(() => setMounted(true), []);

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
        {mounted && (
          <Suspense fallback={null}>
            <ToastHost />
          </Suspense>
        )}
      </MantineProvider>
    </AppThemeContext.Provider>
  );
}
