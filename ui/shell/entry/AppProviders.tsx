import type { ReactNode } from 'react';
import { RealtimeConnectionKeeper, SessionExpiredModal } from '../../workspaces';
import { AppContextMenuProvider } from '../../kit';
import { ThemeProvider } from '../../kit';
import { InvitationPoller } from './InvitationPoller';
import { RequestLogUserSync } from './RequestLogUserSync';

/**
 * Everything every screen renders inside: the theme with the component kit
 * and the toasts, the app's context menu, the background duties and the
 * session-expiry notice, and the realtime connection's keeper.
 */
export function AppProviders({ children }: { children?: ReactNode }) {
  return (
    <ThemeProvider>
      <AppContextMenuProvider>
        <InvitationPoller />
        <RequestLogUserSync />
        {children}
        <SessionExpiredModal />
        <RealtimeConnectionKeeper />
      </AppContextMenuProvider>
    </ThemeProvider>
  );
}
