/**
 * The sidebar's search. Items whose name (or, for requests, URL) contains
 * the text stay, with the chain of folders and the project above them.
 * Branches that lose nothing keep their identity, so their rows are not
 * drawn again.
 */
import { nameText, type Folder, type Project, type RequestRecord, type Workspace } from '../service/records';

function contains(value: unknown, text: string): boolean {
  return nameText(value).toLowerCase().includes(text);
}

function requestMatches(request: RequestRecord, text: string): boolean {
  return contains(request.name, text) || (typeof request.url === 'string' && request.url.toLowerCase().includes(text));
}

function sameItems<T>(a: readonly T[], b: readonly T[]): boolean {
  return a.length === b.length && a.every((item, index) => item === b[index]);
}

function filterFolder(folder: Folder, text: string): Folder | null {
  const children = folder.children.map((child) => filterFolder(child, text)).filter((child): child is Folder => !!child);
  const requests = folder.requests.filter((request) => requestMatches(request, text));
  if (!contains(folder.name, text) && children.length === 0 && requests.length === 0) return null;
  if (sameItems(children, folder.children) && requests.length === folder.requests.length) return folder;
  return { ...folder, children, requests };
}

function filterProject(project: Project, text: string): Project | null {
  const folders = project.folders.map((folder) => filterFolder(folder, text)).filter((folder): folder is Folder => !!folder);
  if (!contains(project.name, text) && folders.length === 0) return null;
  return sameItems(folders, project.folders) ? project : { ...project, folders };
}

/** Whether the search text filters anything (white space alone does not). */
export function isFiltering(search: string): boolean {
  return search.trim() !== '';
}

export function filterTree(workspace: Workspace, search: string): Workspace {
  if (!isFiltering(search)) return workspace;
  const text = search.toLowerCase();
  const projects = workspace.projects
    .map((project) => filterProject(project, text))
    .filter((project): project is Project => !!project);
  return sameItems(projects, workspace.projects) ? workspace : { ...workspace, projects };
}
