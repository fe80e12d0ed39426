/**
 * The active workspace: named by the URL's `workspace` parameter, checked
 * against the member's own and invited workspaces once they have loaded,
 * and written back to the URL (replacing the history entry) when it changes.
 */
import { useCallback, useEffect, useMemo, useRef } from 'react';
import { useSearchParams } from 'react-router';
import { useWorkspaces } from '../service/queries';
import { sameId, toNumber, type WorkspaceList, type WorkspaceSummary } from '../service/records';

export const WORKSPACE_PARAM = 'workspace';

export interface MergedWorkspace extends WorkspaceSummary {
  isInvited: boolean;
}

/** The id the URL names: a finite number above 0, else none. */
export function readWorkspaceParam(value: string | null): number | null {
  if (value === null || value.trim() === '') return null;
  const id = Number(value);
  return Number.isFinite(id) && id > 0 ? id : null;
}

function listOf(value: unknown): WorkspaceSummary[] {
  return Array.isArray(value) ? (value as WorkspaceSummary[]) : [];
}

/** Own workspaces first, then invited ones that are not also own. */
export function mergeWorkspaceLists(list: WorkspaceList | undefined): MergedWorkspace[] {
  const own = listOf(list?.workspaces).map((entry) => ({ ...entry, isInvited: false }));
  const invited = listOf(list?.invited_workspaces)
    .filter((entry) => !own.some((mine) => sameId(mine.id, entry.id)))
    .map((entry) => ({ ...entry, isInvited: true }));
  return [...own, ...invited];
}

/** Which workspace is active, given the URL's id and the loaded list (if any). */
export function resolveActiveId(urlId: number | null, merged: MergedWorkspace[] | undefined): number | null {
  if (!merged) return urlId;
  if (merged.length === 0) return null;
  const named = urlId === null ? undefined : merged.find((entry) => sameId(entry.id, urlId));
  return toNumber((named ?? merged[0])?.id) ?? null;
}

export function useActiveWorkspace() {
  const query = useWorkspaces();
  const [searchParams, setSearchParams] = useSearchParams();
  const urlId = readWorkspaceParam(searchParams.get(WORKSPACE_PARAM));
  const merged = useMemo(() => (query.data ? mergeWorkspaceLists(query.data) : undefined), [query.data]);
  const activeId = resolveActiveId(urlId, merged);
  const active = merged?.find((entry) => sameId(entry.id, activeId)) ?? null;
  const remembered = useRef<number | null>(null);

  const writeToUrl = useCallback(
    (id: number | null) => {
      setSearchParams(
        (params) => {
          const next = new URLSearchParams(params);
          if (id === null) next.delete(WORKSPACE_PARAM);
          else next.set(WORKSPACE_PARAM, String(id));
          return next;
        },
        { replace: true },
      );
    },
    [setSearchParams],
  );

  const loaded = merged !== undefined;
  useEffect(() => {
    if (!loaded) return;
    if (remembered.current === urlId && urlId === activeId) return;
    remembered.current = activeId;
    if (urlId !== activeId) writeToUrl(activeId);
  }, [loaded, urlId, activeId, writeToUrl]);

  const setActiveId = useCallback(
    (id: number | null) => {
      remembered.current = id;
      if (id !== urlId) writeToUrl(id);
    },
    [urlId, writeToUrl],
  );

  return {
    activeId,
    active,
    setActiveId,
    workspaces: merged ?? [],
    invitedWorkspaces: listOf(query.data?.invited_workspaces),
    isPending: query.isPending,
    isError: query.isError,
    refetch: query.refetch,
  };
}
