import type { Folder, Project, RequestRecord } from '../service/records';

function eachFolder(folders: readonly Folder[], visit: (folder: Folder) => void): void {
  for (const folder of folders) {
    visit(folder);
    eachFolder(folder.children, visit);
  }
}

/** Every request below the folders, a folder's own before its child folders'. */
export function projectRequests(project: Pick<Project, 'folders'>): RequestRecord[] {
  const requests: RequestRecord[] = [];
  eachFolder(project.folders, (folder) => requests.push(...folder.requests));
  return requests;
}

export interface ProjectStats {
  folders: number;
  endpoints: number;
  /** Requests with an authorisation type other than "none". */
  secured: number;
  variables: number;
}

export function isSecured(request: RequestRecord): boolean {
  return typeof request.auth_type === 'string' && request.auth_type !== '' && request.auth_type !== 'none';
}

export function projectStats(project: Project): ProjectStats {
  let folders = 0;
  eachFolder(project.folders, () => {
    folders += 1;
  });
  const requests = projectRequests(project);
  return {
    folders,
    endpoints: requests.length,
    secured: requests.filter(isSecured).length,
    variables: project.environments.length,
  };
}

/** "1 folder", "0 folders", "3 endpoints". */
export function countLabel(count: number, noun: string): string {
  return `${count} ${noun}${count === 1 ? '' : 's'}`;
}
