import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import {
  discardDraft,
  draftScope,
  isScopeDirty,
  isScopeSaving,
  rowsFromPayload,
  saveEnvironmentDraft,
  useEnvironmentDraftsStore,
  type EnvironmentVariableService,
} from '../../requests';
import { sameId, type EntityId, type EnvironmentVariable, type Project, type Workspace } from '../service/records';
import {
  isVariableEnabled,
  readDisabledEnvironments,
  setVariableEnabled,
  writeDisabledEnvironments,
  type DisabledEnvironments,
} from './disabledEnvironments';

export interface EnvironmentManagerInput {
  activeId: EntityId | null;
  /** The cached workspace tree. */
  workspace: Workspace | null | undefined;
  workspaceIdMatches: boolean;
  /** When the tree was last updated (the payload's revision). */
  dataUpdatedAt: number;
  currentProjectIdForEnvironments: EntityId | null | undefined;
  /** The variable calls of the current project; saving needs them. */
  service: EnvironmentVariableService | null;
}

/** The environments payload: the project's variables sorted by id, as `id`, `name`, `value`. */
export function environmentsPayloadOf(project: Project | null): string {
  if (!project) return '';
  const sorted = [...project.environments].sort((a, b) => Number(a.id) - Number(b.id));
  return JSON.stringify(sorted.map((variable) => ({ id: variable.id, name: variable.name, value: variable.value })));
}

/**
 * The workspace page's state for the environments tab and the device-local
 * enabled state, with the current project's variables derived from the tree.
 */
export function useEnvironmentManager({
  activeId,
  workspace,
  workspaceIdMatches,
  dataUpdatedAt,
  currentProjectIdForEnvironments,
  service,
}: EnvironmentManagerInput) {
  const [environmentsOpen, setEnvironmentsOpen] = useState(false);
  const [environmentsTabActive, setEnvironmentsTabActive] = useState(false);
  // The manager's edits of the shown project, kept by the drafts store while the tab is hidden or closed.
  const scope = draftScope(activeId, currentProjectIdForEnvironments ?? null);
  const envDirty = useEnvironmentDraftsStore((state) => isScopeDirty(scope, state));
  const envSaving = useEnvironmentDraftsStore((state) => isScopeSaving(scope, state));
  const [pendingCloseEnv, setPendingCloseEnv] = useState(false);
  const [disabled, setDisabled] = useState<DisabledEnvironments>(() => readDisabledEnvironments());
  const firstWrite = useRef(true);

  useEffect(() => {
    if (firstWrite.current) {
      firstWrite.current = false;
      return;
    }
    writeDisabledEnvironments(disabled);
  }, [disabled]);

  const tree = workspaceIdMatches ? (workspace ?? null) : null;
  const currentProjectForEnvironments = useMemo(
    () =>
      tree && currentProjectIdForEnvironments !== null && currentProjectIdForEnvironments !== undefined
        ? (tree.projects.find((project) => sameId(project.id, currentProjectIdForEnvironments)) ?? null)
        : null,
    [tree, currentProjectIdForEnvironments],
  );
  const projectId = currentProjectForEnvironments?.id ?? null;

  const isEnvironmentActive = useCallback(
    (id: EntityId) => isVariableEnabled(disabled, activeId, projectId, id),
    [disabled, activeId, projectId],
  );

  // Sorting and writing out every variable is done once per tree, not on every render of the page.
  const environmentsPayload = useMemo(() => (tree ? environmentsPayloadOf(currentProjectForEnvironments) : ''), [tree, currentProjectForEnvironments]);
  const allCurrentProjectEnvironments: EnvironmentVariable[] = useMemo(() => currentProjectForEnvironments?.environments ?? [], [currentProjectForEnvironments]);
  const envs = useMemo(() => allCurrentProjectEnvironments.filter((variable) => isEnvironmentActive(variable.id)), [allCurrentProjectEnvironments, isEnvironmentActive]);

  const handleToggleEnvironmentActive = useCallback(
    (id: EntityId, active: boolean) => {
      if (activeId === null || projectId === null) return;
      setDisabled((state) => setVariableEnabled(state, activeId, projectId, id, active));
    },
    [activeId, projectId],
  );

  /** Saves the shown project's edits (Mod+S, "Save & Close"); false when there is nothing to save or it failed. */
  const saveEnvironments = useCallback(
    (): Promise<boolean> => (scope !== null && service ? saveEnvironmentDraft(scope, service) : Promise.resolve(false)),
    [scope, service],
  );
  /** Drops the shown project's edits: the rows become the service's variables again. */
  const discardEnvironments = useCallback(() => {
    if (scope !== null) discardDraft(scope, rowsFromPayload(environmentsPayload));
  }, [scope, environmentsPayload]);

  const openEnvironmentsManager = useCallback(() => {
    setEnvironmentsOpen(true);
    setEnvironmentsTabActive(true);
  }, []);
  const closeEnvironmentsManager = useCallback(() => {
    setEnvironmentsOpen(false);
    setEnvironmentsTabActive(false);
    setPendingCloseEnv(false);
  }, []);
  const requestCloseEnvironmentsManager = useCallback(() => {
    if (envDirty) setPendingCloseEnv(true);
    else closeEnvironmentsManager();
  }, [envDirty, closeEnvironmentsManager]);

  return {
    environmentsOpen,
    environmentsTabActive,
    setEnvironmentsTabActive,
    envDirty,
    envSaving,
    pendingCloseEnv,
    setPendingCloseEnv,
    envs,
    allCurrentProjectEnvironments,
    currentProjectForEnvironments,
    environmentsPayload,
    environmentsRevision: dataUpdatedAt,
    isEnvironmentActive,
    handleToggleEnvironmentActive,
    openEnvironmentsManager,
    closeEnvironmentsManager,
    resetEnvironmentsState: closeEnvironmentsManager,
    requestCloseEnvironmentsManager,
    saveEnvironments,
    discardEnvironments,
  };
}

export type EnvironmentManager = ReturnType<typeof useEnvironmentManager>;
