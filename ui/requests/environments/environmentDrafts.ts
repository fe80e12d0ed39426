/**
 * The environment manager's rows as edited, per workspace and project, kept
 * for the page's lifetime: switching to a request tab and back, or to
 * another project and back, finds the unsaved rows as they were left. The
 * close guard counts them like unsaved request tabs.
 */
import { create } from 'zustand';
import { hasName, isDirtyRow, mergePayloadRows, type EnvironmentRow } from './environmentRows';

/** The row being added, not yet a variable. */
export interface NewVariableDraft {
  open: boolean;
  name: string;
  value: string;
}

export interface EnvironmentDraft {
  rows: EnvironmentRow[];
  newRow: NewVariableDraft;
}

export interface EnvironmentDraftsState {
  /** By `draftScope`. */
  drafts: Record<string, EnvironmentDraft>;
  /** The scopes whose save is running. */
  saving: Record<string, true>;
}

export const closedNewVariable: NewVariableDraft = { open: false, name: '', value: '' };
const noRows: EnvironmentRow[] = [];
const untouched: EnvironmentDraft = { rows: noRows, newRow: closedNewVariable };

export const useEnvironmentDraftsStore = create<EnvironmentDraftsState>(() => ({ drafts: {}, saving: {} }));

/** The key of one project's variables in one workspace; none without both. */
export function draftScope(workspaceId: number | string | null, projectId: number | string | null): string | null {
  return workspaceId === null || projectId === null ? null : `${workspaceId}/${projectId}`;
}

/** Something to save: an edited or new row, or a named row being added. */
export function isDraftDirty(draft: EnvironmentDraft | undefined): boolean {
  return !!draft && (draft.rows.some(isDirtyRow) || hasName(draft.newRow.name));
}

export function draftOf(scope: string | null, state: EnvironmentDraftsState = useEnvironmentDraftsStore.getState()): EnvironmentDraft {
  return (scope !== null && state.drafts[scope]) || untouched;
}

export function isScopeDirty(scope: string | null, state: EnvironmentDraftsState = useEnvironmentDraftsStore.getState()): boolean {
  return scope !== null && isDraftDirty(state.drafts[scope]);
}

export function isScopeSaving(scope: string | null, state: EnvironmentDraftsState = useEnvironmentDraftsStore.getState()): boolean {
  return scope !== null && state.saving[scope] === true;
}

/** Whether any workspace's or project's variables hold unsaved edits. */
export function hasUnsavedEnvironmentDrafts(state: EnvironmentDraftsState = useEnvironmentDraftsStore.getState()): boolean {
  return Object.values(state.drafts).some(isDraftDirty);
}

export function updateDraft(scope: string, change: (draft: EnvironmentDraft) => EnvironmentDraft): void {
  useEnvironmentDraftsStore.setState((state) => ({ drafts: { ...state.drafts, [scope]: change(draftOf(scope, state)) } }));
}

export function updateDraftRows(scope: string, change: (rows: EnvironmentRow[]) => EnvironmentRow[]): void {
  updateDraft(scope, (draft) => ({ ...draft, rows: change(draft.rows) }));
}

export function updateNewVariable(scope: string, change: (row: NewVariableDraft) => NewVariableDraft): void {
  updateDraft(scope, (draft) => ({ ...draft, newRow: change(draft.newRow) }));
}

/**
 * The service's variables of a scope: the first time they are the rows; after
 * that only clean rows follow them, and unsaved edits stay.
 */
export function loadDraft(scope: string, incoming: EnvironmentRow[]): void {
  useEnvironmentDraftsStore.setState((state) => {
    const known = state.drafts[scope];
    const draft = known ? { ...known, rows: mergePayloadRows(known.rows, incoming) } : { rows: incoming, newRow: closedNewVariable };
    return { drafts: { ...state.drafts, [scope]: draft } };
  });
}

/** Drops every scope's edits: they belong to a member who is no longer signed in on this page. */
export function forgetEnvironmentDrafts(): void {
  useEnvironmentDraftsStore.setState({ drafts: {}, saving: {} });
}

/** Drops a scope's edits: its rows become the service's again and the new row goes. */
export function discardDraft(scope: string, serviceRows: EnvironmentRow[]): void {
  useEnvironmentDraftsStore.setState((state) => ({ drafts: { ...state.drafts, [scope]: { rows: serviceRows, newRow: closedNewVariable } } }));
}

export function setScopeSaving(scope: string, saving: boolean): void {
  useEnvironmentDraftsStore.setState((state) => {
    const next = { ...state.saving };
    if (saving) next[scope] = true;
    else delete next[scope];
    return { saving: next };
  });
}
