import type { EntityId } from '../service/records';

/** The active workspace id, or a failure before anything is sent. */
export function requireWorkspace(wsId: EntityId | null | undefined): EntityId {
  if (wsId === null || wsId === undefined || wsId === '') throw new Error('No workspace selected');
  return wsId;
}

export function requireProject(projectId: EntityId | null | undefined): EntityId {
  if (projectId === null || projectId === undefined || projectId === '') throw new Error('No project selected');
  return projectId;
}
