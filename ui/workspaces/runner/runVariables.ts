import type { Variable } from '../../requests';
import { isVariableEnabled, type DisabledEnvironments } from '../environments/disabledEnvironments';
import { sameId, type EntityId, type Workspace } from '../service/records';

/**
 * The variables a run of one project substitutes: that project's own, less
 * those switched off for it on this device. Never another project's, so one
 * project's tokens never go to another project's hosts.
 */
export function projectRunVariables(
  workspace: Workspace | null | undefined,
  workspaceId: EntityId | null | undefined,
  projectId: EntityId | null | undefined,
  disabled: DisabledEnvironments,
): Variable[] {
  const project = workspace?.projects.find((candidate) => sameId(candidate.id, projectId));
  if (!project) return [];
  return project.environments
    .filter((variable) => isVariableEnabled(disabled, workspaceId, project.id, variable.id))
    .map(({ name, value }) => ({ name, value }));
}
