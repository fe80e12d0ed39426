import { sameId, toNumber, type EntityId, type Folder, type RequestRecord, type Workspace } from '../service/records';

/** One request of a run, with where it sits in the tree. */
export interface AutoRequestTarget {
  requestId: number;
  folderId: number;
  projectId: number;
  request: RequestRecord;
}

function collect(folder: Folder, projectId: number, into: AutoRequestTarget[]): void {
  const folderId = toNumber(folder.id) ?? 0;
  for (const request of folder.requests) {
    into.push({ requestId: toNumber(request.id) ?? 0, folderId, projectId, request });
  }
  for (const child of folder.children) collect(child, projectId, into);
}

/**
 * A project's requests in tree order: each root folder's own requests, then
 * its child folders depth first. None for a project that is not in the tree.
 */
export function projectTargets(workspace: Workspace | null | undefined, projectId: EntityId | null | undefined): AutoRequestTarget[] {
  const project = workspace?.projects.find((candidate) => sameId(candidate.id, projectId));
  if (!project) return [];
  const targets: AutoRequestTarget[] = [];
  const id = toNumber(project.id) ?? 0;
  for (const folder of project.folders) collect(folder, id, targets);
  return targets;
}

/** The picked project kept while it is still in the tree, else the first project (or none). */
export function keepOrFirstProject(workspace: Workspace | null | undefined, picked: EntityId | null): EntityId | null {
  const projects = workspace?.projects ?? [];
  if (picked !== null && projects.some((project) => sameId(project.id, picked))) return picked;
  return projects[0]?.id ?? null;
}
