import { FolderOverview, ProjectOverview, WorkspaceOverview, type EntityId } from '../../workspaces';
import type { PageBody } from './pageBody';
import type { WorkspacePageState } from './useWorkspacePageState';

type OverviewBody = Extract<PageBody, { kind: 'workspace' | 'project' | 'folder' }>;

/** The body when no request tab is open: an overview of what the tree has selected. */
export function PageOverview({ state, body }: { state: WorkspacePageState; body: OverviewBody }) {
  const { data, tabs, tree } = state;
  const openRequest = ({ requestId, folderId }: { requestId: EntityId; folderId: EntityId }) =>
    tabs.onSelectRequest(requestId, folderId);
  switch (body.kind) {
    case 'project':
      return (
        <ProjectOverview
          project={body.project}
          onAddFolder={() => tree.handleAddFolderToProject(body.project.id)}
          onSelectFolder={tabs.onSelectFolder}
        />
      );
    case 'folder':
      return (
        <FolderOverview
          folder={body.folder}
          onAddRequest={() => void tree.handleAddRequest(body.folder.id)}
          onAddSubFolder={() => tree.handleAddChildFolder(body.folder.id)}
          onOpenRequest={(requestId) => openRequest({ requestId, folderId: body.folder.id })}
        />
      );
    case 'workspace':
      return (
        <WorkspaceOverview
          workspace={data.workspace}
          onAddProject={tree.handleAddProject}
          onOpenEnvironments={state.environments.openEnvironmentsManager}
          onOpenRequest={openRequest}
          onOpenFolder={tabs.onSelectFolder}
        />
      );
  }
}
