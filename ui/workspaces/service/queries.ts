/**
 * Every query of the service's data, each key typed once with the data it
 * holds (`queryOptions`), so cache reads and writes through `.queryKey` are
 * typed too. Every query runs only while the device holds a member session.
 */
import { queryOptions, useQuery, type QueryClient } from '@tanstack/react-query';
import { fetchMemberProfile, type MemberProfile } from './memberProfile';
import { hasMemberSession } from './memberSession';
import { toNumber, type EntityId } from './records';
import {
  fetchAppVersions,
  fetchExample,
  fetchMyInvitations,
  fetchWorkspaceDetail,
  fetchWorkspaceInvitations,
  fetchWorkspaces,
} from './workspaceApi';

const MINUTE = 60_000;

type OptionalId = EntityId | null | undefined;

function hasId(id: OptionalId): id is EntityId {
  return id !== null && id !== undefined && id !== '';
}

/** Ids in keys are numbers where they convert, so "7" and 7 share an entry. */
function keyId<T extends OptionalId>(id: T): T | number {
  return toNumber(id) ?? id;
}

/** The prefix of every cached example of one request. */
function requestExamplesKey(requestId: OptionalId) {
  return ['example', keyId(requestId)] as const;
}

export const serviceQueries = {
  workspaces: () =>
    queryOptions({
      queryKey: ['workspaces'] as const,
      queryFn: fetchWorkspaces,
      staleTime: 30_000,
      enabled: () => hasMemberSession(),
    }),

  /** One workspace's tree; the patchers in `treePatchers` rewrite it in place. */
  workspace: (id: OptionalId) =>
    queryOptions({
      queryKey: ['workspace', keyId(id)] as const,
      queryFn: () => (hasId(id) ? fetchWorkspaceDetail(id) : null),
      staleTime: Infinity,
      refetchOnWindowFocus: false,
      refetchOnReconnect: false,
      enabled: () => hasId(id) && hasMemberSession(),
    }),

  workspaceInvitations: (id: OptionalId) =>
    queryOptions({
      queryKey: ['workspace', keyId(id), 'invitations'] as const,
      queryFn: () => (hasId(id) ? fetchWorkspaceInvitations(id) : []),
      staleTime: 20_000,
      enabled: () => hasId(id) && hasMemberSession(),
    }),

  myInvitations: () =>
    queryOptions({
      queryKey: ['my-invitations'] as const,
      queryFn: fetchMyInvitations,
      staleTime: 5 * MINUTE,
      enabled: () => hasMemberSession(),
    }),

  appVersions: () =>
    queryOptions({
      queryKey: ['app-versions'] as const,
      queryFn: fetchAppVersions,
      staleTime: 5 * MINUTE,
      enabled: () => hasMemberSession(),
    }),

  requestExamplesKey,

  example: (requestId: OptionalId, exampleId: OptionalId, enabled = true) =>
    queryOptions({
      queryKey: [...requestExamplesKey(requestId), keyId(exampleId)] as const,
      queryFn: () => fetchExample(requestId as EntityId, exampleId as EntityId),
      staleTime: MINUTE,
      enabled: () => enabled && hasId(requestId) && hasId(exampleId) && hasMemberSession(),
    }),

  /** The signed-in member's profile. */
  memberInfo: (enabled = true) =>
    queryOptions({
      queryKey: ['memberInfo'] as const,
      queryFn: async (): Promise<MemberProfile> => {
        const result = await fetchMemberProfile();
        if (!result.status || !result.data) throw new Error(result.message || 'Failed to load profile');
        return result.data;
      },
      enabled: () => enabled && hasMemberSession(),
      staleTime: MINUTE,
      retry: 1,
    }),
};

export const useWorkspaces = () => useQuery(serviceQueries.workspaces());
export const useWorkspaceDetail = (id: OptionalId) => useQuery(serviceQueries.workspace(id));
export const useWorkspaceInvitations = (id: OptionalId) => useQuery(serviceQueries.workspaceInvitations(id));
export const useMyInvitations = () => useQuery(serviceQueries.myInvitations());
export const useAppVersions = () => useQuery(serviceQueries.appVersions());
export const useExampleDetail = (requestId: OptionalId, exampleId: OptionalId, enabled = true) =>
  useQuery(serviceQueries.example(requestId, exampleId, enabled));
export const useMemberInfo = (enabled = true) => useQuery(serviceQueries.memberInfo(enabled));

/** Fetches the workspace's tree again; with `cancelRefetch` false a fetch already under way answers instead. */
export function invalidateTree(
  cache: QueryClient,
  wsId: EntityId | null | undefined,
  options?: { cancelRefetch?: boolean },
): Promise<void> {
  const filters = { queryKey: serviceQueries.workspace(wsId).queryKey, exact: true };
  return options ? cache.invalidateQueries(filters, options) : cache.invalidateQueries(filters);
}
