import { ApiError } from '../../workspaces';
import { HttpClientError } from '../../platform';
import type { WorkspaceList } from '../../workspaces';

/** How often an empty workspace list is fetched again while signed in. */
export const EMPTY_LIST_REFETCH_MS = 5000;

/** A 401 on the list: the session-expiry handling takes over, not the load-error page. */
export function isUnauthorizedError(error: unknown): boolean {
  if (error instanceof ApiError) return error.httpStatus === 401;
  return error instanceof HttpClientError && error.response?.status === 401;
}

export function isEmptyWorkspaceList(list: Partial<WorkspaceList> | undefined): boolean {
  return (list?.workspaces?.length ?? 0) === 0 && (list?.invited_workspaces?.length ?? 0) === 0;
}

export interface ListState {
  data: Partial<WorkspaceList> | undefined;
  error: unknown;
  isPending: boolean;
  isFetched: boolean;
  isError: boolean;
}

export interface HomeGateView {
  isBootstrapping: boolean;
  showLoadError: boolean;
  refetchWhileEmpty: boolean;
}

/** What the home route shows for the session and the state of the workspace list. */
export function homeGateView(signedIn: boolean, sessionExpiredOpen: boolean, list: ListState): HomeGateView {
  const settled = list.isFetched && !list.isPending;
  return {
    isBootstrapping: signedIn && !settled,
    showLoadError: signedIn && settled && list.isError && !isUnauthorizedError(list.error) && !sessionExpiredOpen,
    refetchWhileEmpty: signedIn && settled && isEmptyWorkspaceList(list.data),
  };
}
