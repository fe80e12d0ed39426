/** What the overview panels count and list, read from the cached tree. */
import { nameText, type EntityId, type Folder, type Project, type RequestRecord, type Workspace } from '../service/records';
import { ACCENT_FALLBACK, projectAccentColor, safeProjectColor } from '../tree/projectColor';

export interface WorkspaceRequestEntry {
  request: RequestRecord;
  folderId: EntityId;
  folderName: string;
  projectName: string;
  /** The project's colour for its dot: none when the colour is not usable. */
  projectColor: string | undefined;
}

/** The dot keeps an unusable colour out (blank or not a plain colour); an absent one is the accent. */
function dotColor(color: unknown): string | undefined {
  if (color === undefined || color === null || color === '') return ACCENT_FALLBACK;
  return safeProjectColor(color) ?? undefined;
}

/** Every request of the workspace in tree order: a folder's own requests, then its sub-folders'. */
export function flattenWorkspaceRequests(workspace: Workspace): WorkspaceRequestEntry[] {
  const entries: WorkspaceRequestEntry[] = [];
  const visit = (folder: Folder, project: Project) => {
    for (const request of folder.requests) {
      entries.push({
        request,
        folderId: folder.id,
        folderName: nameText(folder.name),
        projectName: nameText(project.name),
        projectColor: dotColor(project.color),
      });
    }
    for (const child of folder.children) visit(child, project);
  };
  for (const project of workspace.projects) for (const folder of project.folders) visit(folder, project);
  return entries;
}

function countFolders(folders: readonly Folder[]): number {
  return folders.reduce((sum, folder) => sum + 1 + countFolders(folder.children), 0);
}

function countRequests(folder: Folder): number {
  return folder.children.reduce((sum, child) => sum + countRequests(child), folder.requests.length);
}

export function projectRequestCount(project: Project): number {
  return project.folders.reduce((sum, folder) => sum + countRequests(folder), 0);
}

export interface WorkspaceCounts {
  projects: number;
  folders: number;
  requests: number;
  environments: number;
}

export function workspaceCounts(workspace: Workspace, requests = flattenWorkspaceRequests(workspace).length): WorkspaceCounts {
  const projectVariables = workspace.projects.reduce((sum, project) => sum + project.environments.length, 0);
  return {
    projects: workspace.projects.length,
    folders: workspace.projects.reduce((sum, project) => sum + countFolders(project.folders), 0),
    requests,
    environments: projectVariables > 0 ? projectVariables : workspace.environments.length,
  };
}

export function countText(count: number, noun: 'folder' | 'request' | 'sub-folder'): string {
  return `${count} ${noun}${count === 1 ? '' : 's'}`;
}

/** "2 requests · 1 sub-folder": a folder's own requests and direct sub-folders. */
export function folderLine(folder: Folder): string {
  return `${countText(folder.requests.length, 'request')} · ${countText(folder.children.length, 'sub-folder')}`;
}

export function methodLabel(method: unknown): string {
  return typeof method === 'string' && method ? method.toUpperCase() : 'GET';
}

export { projectAccentColor };
