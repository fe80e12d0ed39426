import { QueryClientProvider } from '@tanstack/react-query';
import { queryClient } from '../../workspaces';
import { AppProviders } from './AppProviders';
import { AppRoutes } from './AppRoutes';

/**
 * The whole app below its router: the page renders it, and the build renders
 * its first screen ahead of time. `onScreenShown` runs once a screen's own
 * code is on the page.
 */
export function AppContent({ onScreenShown }: { onScreenShown?: () => void }) {
  return (
    <QueryClientProvider client={queryClient}>
      <AppProviders>
        <AppRoutes onScreenShown={onScreenShown} />
      </AppProviders>
    </QueryClientProvider>
  );
}
