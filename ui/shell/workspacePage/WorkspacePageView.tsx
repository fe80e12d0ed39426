import { ResizablePanel } from '../../kit';
import { EnvironmentVariablesProvider, RequestTabBar } from '../../requests';
import { AccessEndedPage } from './AccessEndedPage';
import { EmptyWorkspaceState } from './EmptyWorkspaceState';
import { PageOverview } from './PageOverview';
import { PageDialogs } from './PageDialogs';
import { PageTopBar } from './PageTopBar';
import { RequestArea } from './RequestArea';
import { AppLoadingSkeleton, BodySkeleton } from './skeletons';
import type { WorkspacePageState } from './useWorkspacePageState';
import { WorkspaceSidebar } from './WorkspaceSidebar';
import { WorkspaceToolbar } from './WorkspaceToolbar';
import './workspacePage.css';

export const SIDEBAR_WIDTH_KEY = 'vorq-sidebar-width';

export interface WorkspacePageViewProps {
  state: WorkspacePageState;
  isBootstrapping: boolean;
}

/** The main screen: top bar, then the sidebar and the main column, or "Access ended". */
export function WorkspacePageView({ state, isBootstrapping }: WorkspacePageViewProps) {
  const { data, tabs, tree } = state;
  const newRequestFolderId = state.newRequestFolderId;
  return (
    <EnvironmentVariablesProvider environments={state.envs} projectId={tabs.currentProjectIdForEnvironments}>
      <div className="zadarev-app vq-page">
        {isBootstrapping && <AppLoadingSkeleton />}
        <PageTopBar />
        {state.accessEnded ? (
          <AccessEndedPage
            workspaceName={state.workspaceName}
            onRetryWorkspace={() => void data.refetch()}
            isRetrying={data.isFetching}
          />
        ) : (
          <div className="vq-page-row">
            <ResizablePanel direction="horizontal" defaultSize={300} minSize={200} maxSize={520} storageKey={SIDEBAR_WIDTH_KEY}>
              <aside className="vq-page-sidebar" data-tour="sidebar-tree" aria-label="Collections">
                <WorkspaceSidebar state={state} />
              </aside>
            </ResizablePanel>
            <main className="vq-page-main">
              <WorkspaceToolbar
                workspaceName={state.workspaceName}
                hasActiveWorkspace={data.activeId !== null}
                isInvitedWorkspace={data.activeWorkspaceMeta?.isInvited ?? false}
                enabledVariableCount={state.envs.length}
                onNewRequest={newRequestFolderId === null ? undefined : () => void tree.handleAddRequest(newRequestFolderId)}
              />
              <RequestTabBar
                projectId={tabs.currentProjectIdForEnvironments ?? null}
                onSelectTab={tabs.handleTabSelect}
                onCloseTab={tabs.handleCloseTabRequest}
              />
              <div className="vq-page-body">
                <PageBody state={state} />
              </div>
            </main>
          </div>
        )}
        <PageDialogs state={state} />
      </div>
    </EnvironmentVariablesProvider>
  );
}

function PageBody({ state }: { state: WorkspacePageState }) {
  switch (state.body.kind) {
    case 'no-workspace':
      return <EmptyWorkspaceState />;
    case 'loading':
      return <BodySkeleton />;
    case 'request':
      return <RequestArea state={state} />;
    case 'workspace':
    case 'project':
    case 'folder':
      return <PageOverview state={state} body={state.body} />;
    default:
      return null;
  }
}
