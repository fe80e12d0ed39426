import { useEffect } from 'react';
import { useNavigate } from 'react-router';
import { formatApiError } from '../../workspaces';
import { hasMemberSession } from '../../workspaces';
import { useWorkspaces } from '../../workspaces';
import { useSessionExpiredStore } from '../../workspaces';
import { EMPTY_LIST_REFETCH_MS, homeGateView } from './homeGateState';
import { LoadErrorPage } from './LoadErrorPage';
import { WorkspacePage } from '../workspacePage/WorkspacePage';
import { AppLoadingSkeleton } from '../workspacePage/skeletons';
import { useTabsHolder } from './tabsHolder';

const fullWindowColumn = { position: 'fixed', inset: 0, display: 'flex', flexDirection: 'column' } as const;

/** The element of "/": sign-in, loading, the load-error page or the main screen. */
export function HomeGate() {
  const navigate = useNavigate();
  const sessionExpiredOpen = useSessionExpiredStore((state) => state.isOpen);
  const list = useWorkspaces();
  const signedIn = hasMemberSession();
  const view = homeGateView(signedIn, sessionExpiredOpen, list);
  const { refetch } = list;
  const tabsHolderReady = useTabsHolder();

  useEffect(() => {
    // While the expiry notice shows, the member reads it first; closing it leads on.
    if (!signedIn && !sessionExpiredOpen) void navigate('/login');
  }, [navigate, sessionExpiredOpen, signedIn]);

  useEffect(() => {
    // A new member's first workspace may be created elsewhere (an accepted invitation, another device).
    if (!view.refetchWhileEmpty) return;
    const timer = window.setInterval(() => void refetch(), EMPTY_LIST_REFETCH_MS);
    return () => window.clearInterval(timer);
  }, [view.refetchWhileEmpty, refetch]);

  if (view.showLoadError) {
    return (
      <div className="zadarev-app" style={fullWindowColumn}>
        <LoadErrorPage message={formatApiError(list.error)} onRetry={() => void refetch()} />
      </div>
    );
  }
  if (!tabsHolderReady) {
    return (
      <div className="zadarev-app vq-page" style={fullWindowColumn}>
        <AppLoadingSkeleton />
      </div>
    );
  }
  return <WorkspacePage isBootstrapping={view.isBootstrapping} />;
}
