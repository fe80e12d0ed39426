/** The query keys of the workspace subsystem's cache entries. */
import { toNumber } from './records';

/** Ids in keys are numbers where they convert, so "7" and 7 share an entry. */
function keyId(id: unknown): unknown {
  return toNumber(id) ?? id;
}

export const workspacesQueryKey = ['workspaces'] as const;
export const workspaceQueryKey = (id: unknown) => ['workspace', keyId(id)] as const;
export const workspaceInvitationsQueryKey = (id: unknown) => ['workspace', keyId(id), 'invitations'] as const;
export const myInvitationsQueryKey = ['my-invitations'] as const;
export const appVersionsQueryKey = ['app-versions'] as const;
export const exampleQueryKey = (requestId: unknown, exampleId: unknown) =>
  ['example', keyId(requestId), keyId(exampleId)] as const;
/** The prefix of every cached example of one request. */
export const requestExamplesQueryKey = (requestId: unknown) => ['example', keyId(requestId)] as const;
