import type { QueryClient } from '@tanstack/react-query';
import { serviceQueries } from '../service/queries';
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

/** Fetches the workspace's tree again; with `cancelRefetch` false a fetch already under way answers instead. */
export function invalidateTree(
  cache: QueryClient,
  wsId: EntityId | null | undefined,
  options?: { cancelRefetch?: boolean },
): Promise<void> {
  const filters = { queryKey: serviceQueries.workspace(wsId).queryKey, exact: true };
  return options ? cache.invalidateQueries(filters, options) : cache.invalidateQueries(filters);
}
