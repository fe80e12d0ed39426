/**
 * Query-option factories and hooks of the workspace subsystem. Every query
 * runs only while the device holds a member session.
 */
import { queryOptions, useQuery } from '@tanstack/react-query';
import { hasMemberSession } from './memberSession';
import {
  appVersionsQueryKey,
  exampleQueryKey,
  myInvitationsQueryKey,
  workspaceInvitationsQueryKey,
  workspaceQueryKey,
  workspacesQueryKey,
} from './queryKeys';
import type { EntityId } from './records';
import {
  fetchAppVersions,
  fetchExample,
  fetchMyInvitations,
  fetchWorkspaceDetail,
  fetchWorkspaceInvitations,
  fetchWorkspaces,
} from './workspaceApi';

const MINUTE = 60_000;

function hasId(id: EntityId | null | undefined): id is EntityId {
  return id !== null && id !== undefined && id !== '';
}

export const workspacesQueryOptions = () =>
  queryOptions({
    queryKey: workspacesQueryKey,
    queryFn: fetchWorkspaces,
    staleTime: 30_000,
    enabled: () => hasMemberSession(),
  });

export const workspaceDetailQueryOptions = (id: EntityId | null | undefined) =>
  queryOptions({
    queryKey: workspaceQueryKey(id),
    queryFn: () => (hasId(id) ? fetchWorkspaceDetail(id) : null),
    staleTime: Infinity,
    refetchOnWindowFocus: false,
    refetchOnReconnect: false,
    enabled: () => hasId(id) && hasMemberSession(),
  });

export const workspaceInvitationsQueryOptions = (id: EntityId | null | undefined) =>
  queryOptions({
    queryKey: workspaceInvitationsQueryKey(id),
    queryFn: () => (hasId(id) ? fetchWorkspaceInvitations(id) : []),
    staleTime: 20_000,
    enabled: () => hasId(id) && hasMemberSession(),
  });

export const myInvitationsQueryOptions = () =>
  queryOptions({
    queryKey: myInvitationsQueryKey,
    queryFn: fetchMyInvitations,
    staleTime: 5 * MINUTE,
    enabled: () => hasMemberSession(),
  });

export const appVersionsQueryOptions = () =>
  queryOptions({
    queryKey: appVersionsQueryKey,
    queryFn: fetchAppVersions,
    staleTime: 5 * MINUTE,
    enabled: () => hasMemberSession(),
  });

export const exampleDetailQueryOptions = (
  requestId: EntityId | null | undefined,
  exampleId: EntityId | null | undefined,
  enabled = true,
) =>
  queryOptions({
    queryKey: exampleQueryKey(requestId, exampleId),
    queryFn: () => fetchExample(requestId as EntityId, exampleId as EntityId),
    staleTime: MINUTE,
    enabled: () => enabled && hasId(requestId) && hasId(exampleId) && hasMemberSession(),
  });

export const useWorkspaces = () => useQuery(workspacesQueryOptions());
export const useWorkspaceDetail = (id: EntityId | null | undefined) => useQuery(workspaceDetailQueryOptions(id));
export const useWorkspaceInvitations = (id: EntityId | null | undefined) =>
  useQuery(workspaceInvitationsQueryOptions(id));
export const useMyInvitations = () => useQuery(myInvitationsQueryOptions());
export const useAppVersions = () => useQuery(appVersionsQueryOptions());
export const useExampleDetail = (
  requestId: EntityId | null | undefined,
  exampleId: EntityId | null | undefined,
  enabled = true,
) => useQuery(exampleDetailQueryOptions(requestId, exampleId, enabled));
