import { useMemo } from 'react';
import type { EnvironmentVariableService } from '../../requests';
import { useCreateEnvironmentVariable, useDeleteEnvironmentVariable, useUpdateEnvironmentVariable } from '../mutations/accountMutations';
import { formatApiError } from '../service/apiEnvelope';
import { extractRecordId } from '../service/entityRecords';
import type { EntityId } from '../service/records';

/**
 * The variable calls the request editors make, bound to the active workspace
 * and the current project; each refreshes the workspace's tree.
 */
export function useEnvironmentVariableService(workspaceId: EntityId | null, projectId: EntityId | null): EnvironmentVariableService {
  const create = useCreateEnvironmentVariable(workspaceId, projectId);
  const update = useUpdateEnvironmentVariable(workspaceId, projectId);
  const remove = useDeleteEnvironmentVariable(workspaceId, projectId);
  const { mutateAsync: createAsync } = create;
  const { mutateAsync: updateAsync } = update;
  const { mutateAsync: removeAsync } = remove;
  return useMemo(
    () => ({
      workspaceActive: workspaceId !== null,
      createVariable: async (name: string, value: string) => extractRecordId(await createAsync({ name, value })) ?? undefined,
      updateVariable: async (envId: EntityId, name: string, value: string) => {
        await updateAsync({ envId, fields: { name, value } });
      },
      deleteVariable: async (envId: EntityId) => {
        await removeAsync(envId);
      },
      errorText: formatApiError,
    }),
    [workspaceId, createAsync, updateAsync, removeAsync],
  );
}
