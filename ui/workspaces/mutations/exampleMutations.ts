/** Mutations of saved examples, bound to the active workspace's cached tree. */
import { useMutation, useQueryClient } from '@tanstack/react-query';
import { extractEntityRecord } from '../service/entityRecords';
import { requireWorkspace } from './mutationSupport';
import { serviceQueries, invalidateTree } from '../service/queries';
import { normalizeExample, sameId, toNumber, type EntityId } from '../service/records';
import { moveCachedExample, removeCachedExample, upsertCachedExample } from '../tree/model/treePatchers';
import * as api from '../service/workspaceApi';

type WorkspaceId = EntityId | null | undefined;

export function useCreateExample(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    onMutate: () => requireWorkspace(wsId),
    mutationFn: ({ requestId, payload }: { requestId: EntityId; payload: api.Fields }) =>
      api.createExample(requestId, payload),
    onSuccess: (reply, { requestId }, workspaceId) => {
      const record = extractEntityRecord(reply);
      if (record) upsertCachedExample(cache, workspaceId, requestId, record);
    },
  });
}

export function useUpdateExample(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    onMutate: () => requireWorkspace(wsId),
    mutationFn: ({ requestId, exampleId, fields }: { requestId: EntityId; exampleId: EntityId; fields: api.Fields }) =>
      api.updateExample(requestId, exampleId, fields),
    onSuccess: async (reply, { requestId, exampleId, fields }, workspaceId) => {
      const movedTo = toNumber(fields.request_id);
      if (movedTo !== undefined && !sameId(movedTo, requestId)) {
        moveCachedExample(cache, workspaceId, exampleId, requestId, movedTo);
        await cache.invalidateQueries({ queryKey: serviceQueries.example(movedTo, exampleId).queryKey });
        return;
      }
      const record = extractEntityRecord(reply);
      if (!record) return;
      const example = normalizeExample({
        ...record,
        ...fields,
        id: exampleId,
        response: 'response' in fields ? fields.response : record.response,
        response_info: 'response_info' in fields ? fields.response_info : record.response_info,
      });
      upsertCachedExample(cache, workspaceId, requestId, example);
      cache.setQueryData(serviceQueries.example(requestId, exampleId).queryKey, example);
    },
  });
}

export function useDeleteExample(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    onMutate: () => requireWorkspace(wsId),
    mutationFn: ({ requestId, exampleId }: { requestId: EntityId; exampleId: EntityId }) =>
      api.deleteExample(requestId, exampleId),
    onSuccess: (_reply, { requestId, exampleId }, workspaceId) => {
      removeCachedExample(cache, workspaceId, requestId, exampleId);
      cache.removeQueries({ queryKey: serviceQueries.example(requestId, exampleId).queryKey, exact: true });
    },
  });
}

export function useDuplicateExample(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    onMutate: () => requireWorkspace(wsId),
    mutationFn: ({ requestId, exampleId, fields }: { requestId: EntityId; exampleId: EntityId; fields: api.Fields }) =>
      api.duplicateExample(requestId, exampleId, fields),
    onSuccess: (reply, { requestId, fields }, workspaceId) => {
      const record = extractEntityRecord(reply);
      if (!record) return invalidateTree(cache, workspaceId);
      const holder = toNumber(record.request_id) ?? toNumber(fields.request_id) ?? requestId;
      upsertCachedExample(cache, workspaceId, holder, record);
    },
  });
}
