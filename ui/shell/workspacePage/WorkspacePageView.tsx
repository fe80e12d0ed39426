import { useNavigate } from 'react-router';
import { ResizablePanel } from '../../kit';
import { EnvironmentManagerPanel, EnvironmentVariablesProvider, RequestTabBar } from '../../requests';
import { AppHeader } from '../header';
import { CheckForUpdatesButton } from '../../updates';
import { AccessEndedPage } from './AccessEndedPage';
import { EmptyWorkspaceState, requestCreateWorkspace } from './EmptyWorkspaceState';
import { PageOverview } from './PageOverview';
import { OnboardingTour } from '../tour';
import { PageDialogs } from './PageDialogs';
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
  const { data, tabs, tree, environments } = state;
  const newRequestFolderId = state.newRequestFolderId;
  const navigate = useNavigate();
  return (
    <EnvironmentVariablesProvider
      environments={environments.envs}
      allEnvironments={environments.allCurrentProjectEnvironments}
      projectId={tabs.currentProjectIdForEnvironments}
      service={state.variableService}
    >
      <div className="zadarev-app vq-page">
        {isBootstrapping ? <AppLoadingSkeleton /> : <OnboardingTour />}
        <AppHeader renderUpdateCheck={(onCheckStart) => <CheckForUpdatesButton onCheckStart={onCheckStart} />} />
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
                enabledVariableCount={environments.envs.length}
                onImport={() => tabs.setImportOpen(true)}
                onOpenEnvironments={environments.openEnvironmentsManager}
                onGenerateDocs={() =>
                  void navigate({ pathname: '/export-docs', search: new URLSearchParams({ workspace: String(data.activeId) }).toString() })
                }
                onNewRequest={newRequestFolderId === null ? undefined : () => void tree.handleAddRequest(newRequestFolderId)}
              />
              <RequestTabBar
                projectId={tabs.currentProjectIdForEnvironments ?? null}
                onSelectTab={tabs.handleTabSelect}
                onCloseTab={tabs.handleCloseTabRequest}
                extraTab={
                  environments.environmentsOpen
                    ? {
                        id: 'env-manager-tab',
                        title: 'Environments',
                        isActive: environments.environmentsTabActive,
                        isDirty: environments.envDirty,
                        onSelect: environments.openEnvironmentsManager,
                        onClose: environments.requestCloseEnvironmentsManager,
                      }
                    : null
                }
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
    case 'environments':
      return <EnvironmentsBody state={state} />;
    case 'no-workspace':
      return <EmptyWorkspaceState onCreateWorkspace={requestCreateWorkspace} />;
    case 'loading':
      return <BodySkeleton />;
    case 'request':
      return <RequestArea state={state} />;
    case 'workspace':
    case 'project':
    case 'folder':
      return <PageOverview state={state} body={state.body} />;
  }
}

function EnvironmentsBody({ state }: { state: WorkspacePageState }) {
  const { data, environments, tabs } = state;
  return (
    <EnvironmentManagerPanel
      workspaceId={data.activeId}
      projectId={tabs.currentProjectIdForEnvironments ?? null}
      projectName={environments.currentProjectForEnvironments?.name ?? null}
      isWorkspaceLoading={data.isWorkspaceDetailLoading}
      environmentsRevision={environments.environmentsRevision}
      environmentsPayload={environments.environmentsPayload}
      isEnvironmentActive={environments.isEnvironmentActive}
      onToggleEnvironmentActive={environments.handleToggleEnvironmentActive}
    />
  );
}
