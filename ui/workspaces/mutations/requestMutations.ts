/** Mutations of saved requests, bound to the active workspace's cached tree. */
import { useMutation, useQueryClient } from '@tanstack/react-query';
import { keepCommentedJson } from '../../kit';
import { isPlainObject } from '../service/apiEnvelope';
import { extractEntityRecord } from '../service/entityRecords';
import { requireWorkspace } from './mutationSupport';
import { serviceQueries, invalidateTree } from '../service/queries';
import { sameId, toNumber, type EntityId } from '../service/records';
import { hasAuthContent } from '../tree/model/treeLookups';
import { applyRequestUpdate, removeCachedRequest, upsertCachedRequest } from '../tree/model/treePatchers';
import * as api from '../service/workspaceApi';

type WorkspaceId = EntityId | null | undefined;

export const INVALID_REQUEST_ID_MESSAGE = 'Invalid request id — re-open the request from the sidebar.';

/** A saved request's id: a positive whole number, or a text of digits. */
export function isValidRequestId(id: unknown): boolean {
  const number = typeof id === 'number' ? id : typeof id === 'string' && /^\d+$/.test(id.trim()) ? Number(id) : NaN;
  return Number.isInteger(number) && number > 0;
}

function requireRequestId(id: unknown): void {
  if (!isValidRequestId(id)) throw new Error(INVALID_REQUEST_ID_MESSAGE);
}

const REQUEST_FIELDS = ['name', 'method', 'url', 'params', 'body_type', 'body', 'headers', 'auth_type', 'auth', 'auth_send'];

export function useCreateRequest(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    onMutate: () => requireWorkspace(wsId),
    mutationFn: ({ folderId, record }: { folderId: EntityId; record: api.Fields }) => {
      const body = Object.fromEntries(REQUEST_FIELDS.map((field) => [field, record[field]]));
      return api.createRequest(folderId, body);
    },
    onSuccess: (reply, { folderId }, workspaceId) => {
      const record = extractEntityRecord(reply);
      if (record) upsertCachedRequest(cache, workspaceId, folderId, record);
    },
  });
}

/**
 * What the tree keeps after a successful update: the reply's record (else
 * what was sent), with the member's commented body and sent authorisation
 * kept where the reply carries nothing better.
 */
export function updatedRequestRecord(reply: unknown, sent: api.Fields): Record<string, unknown> {
  const record: Record<string, unknown> = { ...(extractEntityRecord(reply) ?? sent) };
  if (typeof sent.body === 'string' && sent.body.trim()) record.body = keepCommentedJson(sent.body, record.body);
  if (hasAuthContent(sent) && !hasAuthContent(record)) {
    Object.assign(record, { auth_type: sent.auth_type, auth: sent.auth, auth_send: sent.auth_send });
  }
  return record;
}

export function useUpdateRequest(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    onMutate: () => requireWorkspace(wsId),
    mutationFn: async ({ folderId, requestId, fields }: { folderId: EntityId; requestId: EntityId; fields: api.Fields }) => {
      requireRequestId(requestId);
      return api.updateRequest(folderId, requestId, fields);
    },
    onSuccess: async (reply, { folderId, requestId, fields }, workspaceId) => {
      const sentFolder = isPlainObject(fields) ? toNumber(fields.folder_id) : undefined;
      applyRequestUpdate(cache, workspaceId, requestId, updatedRequestRecord(reply, fields), sentFolder);
      if (sentFolder !== undefined && !sameId(sentFolder, folderId)) {
        await cache.invalidateQueries({ queryKey: serviceQueries.requestExamplesKey(requestId) });
      }
    },
  });
}

export function useDeleteRequest(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    onMutate: () => requireWorkspace(wsId),
    mutationFn: async ({ folderId, requestId }: { folderId: EntityId; requestId: EntityId }) => {
      requireRequestId(requestId);
      return api.deleteRequest(folderId, requestId);
    },
    onSuccess: (_reply, { folderId, requestId }, workspaceId) => removeCachedRequest(cache, workspaceId, folderId, requestId),
  });
}

export function useDuplicateRequest(wsId: WorkspaceId) {
  const cache = useQueryClient();
  return useMutation({
    onMutate: () => requireWorkspace(wsId),
    mutationFn: ({ folderId, requestId, fields }: { folderId: EntityId; requestId: EntityId; fields: api.Fields }) =>
      api.duplicateRequest(folderId, requestId, fields),
    onSuccess: (reply, { folderId }, workspaceId) => {
      const record = extractEntityRecord(reply);
      if (!record) return invalidateTree(cache, workspaceId);
      upsertCachedRequest(cache, workspaceId, toNumber(record.folder_id) ?? toNumber(record.folderId) ?? folderId, record);
    },
  });
}
