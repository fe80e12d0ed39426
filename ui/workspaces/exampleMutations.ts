/** Mutations of saved examples, bound to the active workspace's cached tree. */
import { useMutation, useQueryClient } from '@tanstack/react-query';
import { extractEntityRecord } from './entityRecords';
import { invalidateTree, requireWorkspace } from './mutationSupport';
import { exampleQueryKey } from './queryKeys';
import { normalizeExample, sameId, toNumber, type EntityId } from './records';
import { moveCachedExample, removeCachedExample, upsertCachedExample } from './treePatchers';
import * as api from './workspaceApi';

type WorkspaceId = EntityId | null | undefined;

export function useCreateExample(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    mutationFn: async ({ requestId, payload }: { requestId: EntityId; payload: api.Fields }) => {
      requireWorkspace(wsId);
      return api.createExample(requestId, payload);
    },
    onSuccess: (reply, { requestId }) => {
      const record = extractEntityRecord(reply);
      if (record) upsertCachedExample(cache, wsId, requestId, record);
    },
  });
}

export function useUpdateExample(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    mutationFn: async ({ requestId, exampleId, fields }: { requestId: EntityId; exampleId: EntityId; fields: api.Fields }) => {
      requireWorkspace(wsId);
      return api.updateExample(requestId, exampleId, fields);
    },
    onSuccess: async (reply, { requestId, exampleId, fields }) => {
      const movedTo = toNumber(fields.request_id);
      if (movedTo !== undefined && !sameId(movedTo, requestId)) {
        moveCachedExample(cache, wsId, exampleId, requestId, movedTo);
        await cache.invalidateQueries({ queryKey: exampleQueryKey(movedTo, exampleId) });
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
      upsertCachedExample(cache, wsId, requestId, example);
      cache.setQueryData(exampleQueryKey(requestId, exampleId), example);
    },
  });
}

export function useDeleteExample(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    mutationFn: async ({ requestId, exampleId }: { requestId: EntityId; exampleId: EntityId }) => {
      requireWorkspace(wsId);
      return api.deleteExample(requestId, exampleId);
    },
    onSuccess: (_reply, { requestId, exampleId }) => {
      removeCachedExample(cache, wsId, requestId, exampleId);
      cache.removeQueries({ queryKey: exampleQueryKey(requestId, exampleId), exact: true });
    },
  });
}

export function useDuplicateExample(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    mutationFn: async ({ requestId, exampleId, fields }: { requestId: EntityId; exampleId: EntityId; fields: api.Fields }) => {
      requireWorkspace(wsId);
      return api.duplicateExample(requestId, exampleId, fields);
    },
    onSuccess: (reply, { requestId, fields }) => {
      const record = extractEntityRecord(reply);
      if (!record) return invalidateTree(cache, wsId);
      const holder = toNumber(record.request_id) ?? toNumber(fields.request_id) ?? requestId;
      upsertCachedExample(cache, wsId, holder, record);
    },
  });
}
