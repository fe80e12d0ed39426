import { lazy, Suspense, useEffect, useState, type ReactNode } from 'react';
import { AppContextMenuProvider } from '../../kit';
import { ThemeProvider } from '../../kit';
import { AppUpdaterProvider } from '../../updates';
import { confirmRestartWithUnsavedTabs } from './CloseGuard';
import { InvitationPoller } from './InvitationPoller';
import { RequestLogUserSync } from './RequestLogUserSync';

// The realtime client, the session-ended notice and the update dialogs are
// not needed to draw the first screen: they mount once that screen is on
// show, so their code never delays the first paint.
const AfterFirstPaint = lazy(() => import('./deferred/AfterFirstPaint').then((module) => ({ default: module.AfterFirstPaint })));

/** False until the page's first frame has been painted. */
function useFirstFramePainted(): boolean {
  const [painted, setPainted] = useState(false);
  useEffect(() => {
    // The frame callback runs before that frame's paint; the task after it, once painted.
    let timer = 0;
    const frame = requestAnimationFrame(() => {
      timer = window.setTimeout(() => setPainted(true));
    });
    return () => {
      cancelAnimationFrame(frame);
      window.clearTimeout(timer);
    };
  }, []);
  return painted;
}

/**
 * Everything every screen renders inside: the theme with the component kit
 * and the toasts, the app's context menu, the background duties and the
 * session-expiry notice, the realtime connection's keeper, and the two
 * update flows with their dialogs.
 */
export function AppProviders({ children }: { children?: ReactNode }) {
  const firstFramePainted = useFirstFramePainted();
  return (
    <ThemeProvider>
      <AppContextMenuProvider>
        <AppUpdaterProvider confirmRestart={confirmRestartWithUnsavedTabs}>
          <InvitationPoller />
          <RequestLogUserSync />
          {children}
          {firstFramePainted && (
            <Suspense fallback={null}>
              <AfterFirstPaint />
            </Suspense>
          )}
        </AppUpdaterProvider>
      </AppContextMenuProvider>
    </ThemeProvider>
  );
}
