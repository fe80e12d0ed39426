import { locateFolder, locateProject, type Folder, type Project, type TreeSelection, type Workspace } from '../../workspaces';

/** What the page's body shows; the first rule that holds wins. */
export type PageBody =
  | { kind: 'environments' }
  | { kind: 'no-workspace' }
  | { kind: 'loading' }
  | { kind: 'request' }
  | { kind: 'project'; project: Project }
  | { kind: 'folder'; folder: Folder }
  | { kind: 'workspace' };

export interface PageBodyInputs {
  environmentsOpen: boolean;
  environmentsTabActive: boolean;
  activeId: number | null;
  isTreeLoading: boolean;
  /** The active tab belongs to the current project and has a request. */
  hasEditorRequest: boolean;
  selection: TreeSelection | null;
  workspace: Workspace | null;
}

export function choosePageBody(inputs: PageBodyInputs): PageBody {
  if (inputs.environmentsOpen && inputs.environmentsTabActive) return { kind: 'environments' };
  if (inputs.activeId === null) return { kind: 'no-workspace' };
  if (inputs.isTreeLoading) return { kind: 'loading' };
  if (inputs.hasEditorRequest) return { kind: 'request' };
  const { selection, workspace } = inputs;
  if (workspace && selection?.kind === 'project') {
    const project = locateProject(workspace, selection.projectId);
    if (project) return { kind: 'project', project };
  }
  if (workspace && selection?.kind === 'folder') {
    const folder = locateFolder(workspace, selection.folderId);
    if (folder) return { kind: 'folder', folder };
  }
  return { kind: 'workspace' };
}
