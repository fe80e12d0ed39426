import { Loader, Tooltip } from '@mantine/core';
import { useCallback, useLayoutEffect, useRef, useState, type KeyboardEvent } from 'react';
import { ConfirmDialog, showErrorToast, showSuccessToast, VirtualList, type VirtualListHandle } from '../../kit';
import { PlusIcon } from '../editors/tables/tableIcons';
import type { DeferredEnvSave } from '../editors/variableInput/deferredEnvSave';
import { VariableInput } from '../editors/variableInput/VariableInput';
import { createVariableListStore, setVariableList } from '../editors/variableInput/variableListStore';
import {
  closedNewVariable,
  draftOf,
  draftScope,
  isDraftDirty,
  isScopeSaving,
  loadDraft,
  updateDraftRows,
  updateNewVariable,
  useEnvironmentDraftsStore,
  type NewVariableDraft,
} from './environmentDrafts';
import { useEnvironmentVariableService } from './EnvironmentVariablesContext';
import { applyDeferredChange, rowsFromPayload, type EnvironmentRow } from './environmentRows';
import { saveEnvironmentDraft } from './saveEnvironmentDraft';
import { EnvironmentVariableRow } from './EnvironmentVariableRow';
import './environmentManager.css';

type Id = number | string;

export interface EnvironmentManagerPanelProps {
  workspaceId: Id | null;
  projectId: Id | null;
  projectName?: string | null;
  isWorkspaceLoading?: boolean;
  environmentsRevision: number;
  environmentsPayload: string;
  isEnvironmentActive: (id: Id) => boolean;
  onToggleEnvironmentActive: (id: Id, active: boolean) => void;
}

const openNewVariable: NewVariableDraft = { ...closedNewVariable, open: true };
/** Height of a variable row before it is measured, and the space between rows. */
const ROW_ESTIMATE = 38;
const ROW_GAP = 2;
/** Rows drawn beyond each edge of the view, so a short scroll shows no blank. */
const OVERSCAN = 5;
/** Shorter lists draw every row. */
const WINDOW_FROM = 60;

/**
 * The environments tab: the current project's variables, edited in place and
 * saved in one batch. The edits live in the drafts store, not here, so they
 * outlast the tab being hidden.
 */
export function EnvironmentManagerPanel({
  workspaceId,
  projectId,
  projectName = null,
  isWorkspaceLoading = false,
  environmentsRevision,
  environmentsPayload,
  isEnvironmentActive,
  onToggleEnvironmentActive,
}: EnvironmentManagerPanelProps) {
  const service = useEnvironmentVariableService();
  const scope = draftScope(workspaceId, projectId);
  const { rows, newRow } = useEnvironmentDraftsStore((state) => draftOf(scope, state));
  const saving = useEnvironmentDraftsStore((state) => isScopeSaving(scope, state));
  const [pendingDelete, setPendingDelete] = useState<EnvironmentRow | null>(null);
  const [deleting, setDeleting] = useState(false);
  const rowsRef = useRef(rows);
  rowsRef.current = rows;
  const nameInputs = useRef(new Map<number, HTMLInputElement>());
  /** A row that Arrow Up or Down moved to before it was drawn: its name input takes the focus once it is. */
  const pendingNameFocus = useRef<number | null>(null);
  const list = useRef<VirtualListHandle>(null);
  const keyOf = useCallback((index: number) => rows[index]?.id ?? index, [rows]);
  // One tooltip follows the hovered dot: a tooltip per row made a long list slow to draw.
  const [dotTip, setDotTip] = useState<{ id: number; element: HTMLElement; opened: boolean } | null>(null);

  const ready = scope !== null && !isWorkspaceLoading;

  // The first sight of a project takes its variables as the rows; a new
  // payload later (also one that came while the tab was hidden) refreshes
  // only the rows that are clean. Before paint, so kept edits never blink.
  useLayoutEffect(() => {
    if (ready) loadDraft(scope, rowsFromPayload(environmentsPayload));
  }, [ready, scope, environmentsPayload, environmentsRevision]);

  const dirty = isDraftDirty({ rows, newRow });
  const canSave = projectId !== null && dirty && !saving;

  const saveAll = useCallback(async (): Promise<boolean> => {
    if (scope === null) {
      showErrorToast('No active project');
      return false;
    }
    return service ? saveEnvironmentDraft(scope, service) : false;
  }, [scope, service]);

  // The value inputs colour references against the rows as edited; the rows
  // themselves are the variables, so an unchanged row keeps its identity.
  const [overrides] = useState(createVariableListStore);
  useLayoutEffect(() => setVariableList(overrides, rows), [overrides, rows]);
  const onDeferredSave = useCallback(
    (change: DeferredEnvSave) => {
      if (scope !== null) updateDraftRows(scope, (current) => applyDeferredChange(current, change));
    },
    [scope],
  );
  const editRow = useCallback(
    (id: number, change: Partial<EnvironmentRow>) => {
      if (scope !== null) updateDraftRows(scope, (current) => current.map((row) => (row.id === id ? { ...row, ...change } : row)));
    },
    [scope],
  );
  const setNewRow = (change: (row: NewVariableDraft) => NewVariableDraft) => {
    if (scope !== null) updateNewVariable(scope, change);
  };

  const moveFocus = useCallback((id: number, event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
    const current = rowsRef.current;
    const index = current.findIndex((row) => row.id === id) + (event.key === 'ArrowDown' ? 1 : -1);
    const target = current[index];
    if (!target) return;
    event.preventDefault();
    const input = nameInputs.current.get(target.id);
    if (input) {
      input.focus();
      return;
    }
    pendingNameFocus.current = target.id;
    list.current?.scrollToIndex(index);
  }, []);
  const registerNameInput = useCallback((id: number, element: HTMLInputElement | null) => {
    if (!element) {
      nameInputs.current.delete(id);
      return;
    }
    nameInputs.current.set(id, element);
    if (pendingNameFocus.current === id) {
      pendingNameFocus.current = null;
      element.focus();
    }
  }, []);
  const showDotTip = useCallback((id: number, element: HTMLElement) => setDotTip({ id, element, opened: true }), []);
  const hideDotTip = useCallback((id: number) => setDotTip((tip) => (tip?.id === id ? { ...tip, opened: false } : tip)), []);
  // A row scrolled out of the drawn window (or deleted) takes its dot away without a pointer leave: its tip goes too.
  const dropDotTip = useCallback((id: number) => setDotTip((tip) => (tip?.id === id ? null : tip)), []);
  const renderRow = (index: number) => {
    const row = rows[index]!;
    return (
      <EnvironmentVariableRow
        row={row}
        active={row.id < 0 || isEnvironmentActive(row.id)}
        variables={overrides}
        onToggleActive={onToggleEnvironmentActive}
        onEdit={editRow}
        onDeferredSave={onDeferredSave}
        onDelete={setPendingDelete}
        onDotEnter={showDotTip}
        onDotLeave={hideDotTip}
        onDotGone={dropDotTip}
        onNameKeyDown={moveFocus}
        registerNameInput={registerNameInput}
      />
    );
  };

  const confirmDelete = async () => {
    if (!pendingDelete || !service) return;
    setDeleting(true);
    try {
      await service.deleteVariable(pendingDelete.id);
      const removed = pendingDelete.id;
      if (scope !== null) updateDraftRows(scope, (current) => current.filter((row) => row.id !== removed));
      showSuccessToast('Variable deleted');
    } catch (error) {
      showErrorToast(service.errorText(error));
      throw error;
    } finally {
      setDeleting(false);
    }
  };

  const count = rows.length;
  const dotTipRow = dotTip ? rows.find((row) => row.id === dotTip.id) : undefined;
  const dotTipActive = dotTipRow !== undefined && (dotTipRow.id < 0 || isEnvironmentActive(dotTipRow.id));
  const hasProject = projectId !== null;

  return (
    <section className="vq-envs" aria-label="Environments">
      <header className="vq-envs__header">
        <div>
          <h2 className="vq-envs__title">Environments</h2>
          {hasProject && (
            <div className="vq-envs__sub">
              {projectName?.trim() ? projectName : 'Project'}
              {count > 0 && ` · ${count} ${count === 1 ? 'variable' : 'variables'}`}
            </div>
          )}
        </div>
        <button type="button" className="vq-envs__save" disabled={!canSave} onClick={() => void saveAll()}>
          {saving ? <Loader size={12} color="currentColor" /> : null}
          Save
        </button>
      </header>

      {!hasProject && !isWorkspaceLoading ? (
        <p className="vq-envs__empty">Open a request or select a project to manage environment variables.</p>
      ) : (
        <>
          <div className="vq-envs__columns" aria-hidden="true">
            <span />
            <span>Variable</span>
            <span>Current Value</span>
            <span />
          </div>
          {isWorkspaceLoading ? (
            <div className="vq-envs__loading">
              <Loader size="sm" />
            </div>
          ) : count === 0 && !newRow.open ? (
            <div className="vq-envs__none">
              <p>No variables yet</p>
              <button type="button" className="vq-envs__add" onClick={() => setNewRow(() => openNewVariable)}>
                <PlusIcon />
                Add variable
              </button>
            </div>
          ) : (
            <div className="vq-envs__rows">
              <VirtualList
                handle={list}
                className="vq-envs__list"
                count={count}
                itemSize={ROW_ESTIMATE}
                gap={ROW_GAP}
                overscan={OVERSCAN}
                windowFrom={WINDOW_FROM}
                getItemKey={keyOf}
                renderItem={renderRow}
              />
              {newRow.open ? (
                <div className="env-var-row env-var-row--new">
                  <span />
                  <input
                    autoFocus
                    className="vq-kv-input"
                    placeholder="VARIABLE_NAME"
                    aria-label="New variable name"
                    value={newRow.name}
                    onChange={(event) => {
                      const name = event.currentTarget.value;
                      setNewRow((current) => ({ ...current, name }));
                    }}
                    onKeyDown={(event) => {
                      if (event.key === 'Enter') void saveAll();
                      else if (event.key === 'Escape') setNewRow(() => closedNewVariable);
                    }}
                  />
                  <VariableInput
                    value={newRow.value}
                    placeholder="(empty)"
                    aria-label="New variable value"
                    inputClassName="vq-kv-input"
                    environmentOverrides={overrides}
                    deferBackendSync
                    onDeferredEnvSave={onDeferredSave}
                    onChange={(value) => setNewRow((current) => ({ ...current, value }))}
                    onEnter={() => void saveAll()}
                  />
                  <div className="vq-envs__row-tools vq-envs__row-tools--shown">
                    <button type="button" className="vq-kv-delete" aria-label="Save variable" disabled={!canSave} onClick={() => void saveAll()}>
                      ✓
                    </button>
                    <button type="button" className="vq-kv-delete" aria-label="Cancel" onClick={() => setNewRow(() => closedNewVariable)}>
                      ✕
                    </button>
                  </div>
                </div>
              ) : (
                <button type="button" className="vq-envs__add vq-envs__add--dashed" onClick={() => setNewRow(() => openNewVariable)}>
                  <PlusIcon />
                  Add variable
                </button>
              )}
            </div>
          )}
        </>
      )}
      {dotTip && dotTipRow && (
        <Tooltip
          label={dotTipActive ? 'Active — click to disable' : 'Disabled — click to enable'}
          target={dotTip.element}
          opened={dotTip.opened}
          withinPortal
        />
      )}
      <ConfirmDialog
        isOpen={pendingDelete !== null}
        title="Delete variable"
        description={
          pendingDelete
            ? `Remove variable "${pendingDelete.name}" from project "${projectName?.trim() ? projectName : 'this project'}"? This cannot be undone.`
            : ''
        }
        confirmLabel="Delete"
        cancelLabel="Cancel"
        confirmColor="danger"
        isConfirmLoading={deleting}
        onOpenChange={(open) => {
          if (!open) setPendingDelete(null);
        }}
        onConfirm={confirmDelete}
      />
    </section>
  );
}
