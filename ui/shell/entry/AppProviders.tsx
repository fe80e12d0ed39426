import { lazy, Suspense, type ReactNode } from 'react';
import { SessionExpiredModal } from '../../workspaces';
import { AppContextMenuProvider } from '../../kit';
import { ThemeProvider } from '../../kit';
import { AppUpdaterProvider, UpdateDialogs } from '../../updates';
import { confirmRestartWithUnsavedTabs } from './CloseGuard';
import { InvitationPoller } from './InvitationPoller';
import { RequestLogUserSync } from './RequestLogUserSync';

// The realtime client is not needed to draw the first screen: it loads beside it.
const RealtimeConnectionKeeper = lazy(() =>
  import('./deferred/RealtimeKeeper').then((module) => ({ default: module.RealtimeConnectionKeeper })),
);

/**
 * Everything every screen renders inside: the theme with the component kit
 * and the toasts, the app's context menu, the background duties and the
 * session-expiry notice, the realtime connection's keeper, and the two
 * update flows with their dialogs.
 */
export function AppProviders({ children }: { children?: ReactNode }) {
  return (
    <ThemeProvider>
      <AppContextMenuProvider>
        <AppUpdaterProvider confirmRestart={confirmRestartWithUnsavedTabs}>
          <InvitationPoller />
          <RequestLogUserSync />
          {children}
          <SessionExpiredModal />
          <Suspense fallback={null}>
            <RealtimeConnectionKeeper />
          </Suspense>
          <UpdateDialogs />
        </AppUpdaterProvider>
      </AppContextMenuProvider>
    </ThemeProvider>
  );
}
