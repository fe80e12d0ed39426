import { ApiError } from '../../workspaces';
import { HttpClientError } from '../../platform';

/** The service says the workspace is gone or no longer the member's. */
function isAccessRefused(error: unknown): boolean {
  const status =
    error instanceof ApiError ? error.httpStatus : error instanceof HttpClientError ? error.response?.status : undefined;
  return status === 403 || status === 404;
}

export interface TreeQueryState {
  activeId: number | null;
  isError: boolean;
  isTreeLoading: boolean;
  error: unknown;
  /** A tree of the active workspace is still cached from an earlier fetch. */
  hasCachedTree: boolean;
}

/**
 * Whether "Access ended" replaces the page. A failed background refetch (the
 * network dropped, the service hiccupped) keeps the cached tree on screen;
 * only a refusal, or having nothing to show, ends access.
 */
export function showAccessEnded({ activeId, isError, isTreeLoading, error, hasCachedTree }: TreeQueryState): boolean {
  if (activeId === null || !isError || isTreeLoading) return false;
  return !hasCachedTree || isAccessRefused(error);
}
