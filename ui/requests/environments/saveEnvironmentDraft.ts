/**
 * Saving a project's edited variables in one batch. Every road (Enter in the
 * new row, the Save buttons, Mod+S, "Save & Close") comes here, and one save
 * runs per project at a time: a save asked for while one runs waits for it
 * and then saves only what is still unsaved. A created row holds its id
 * before the next save reads the rows, so no row is created twice.
 */
import { showErrorToast, showSuccessToast } from '../../kit';
import { draftOf, isDraftDirty, setScopeSaving, updateDraft, updateDraftRows, closedNewVariable } from './environmentDrafts';
import { hasName, isDirtyRow, settleCreatedRow, settleSavedRow } from './environmentRows';
import type { EnvironmentVariableService } from './EnvironmentVariablesContext';

const running = new Map<string, Promise<boolean>>();

/**
 * Resolves true once the scope's edits are on the service; false, silently,
 * with nothing to save, or after showing why a save failed.
 */
export function saveEnvironmentDraft(scope: string, service: EnvironmentVariableService): Promise<boolean> {
  const current = running.get(scope);
  if (current) {
    // What the running save took is saved by it; what was typed since is saved next.
    return current.then((saved) => (saved && isDraftDirty(draftOf(scope)) ? saveEnvironmentDraft(scope, service) : saved));
  }
  if (!isDraftDirty(draftOf(scope))) return Promise.resolve(false);
  setScopeSaving(scope, true);
  const save = saveBatch(scope, service).finally(() => {
    running.delete(scope);
    setScopeSaving(scope, false);
  });
  running.set(scope, save);
  return save;
}

async function saveBatch(scope: string, service: EnvironmentVariableService): Promise<boolean> {
  const { rows, newRow } = draftOf(scope);
  try {
    for (const row of rows.filter(isDirtyRow)) {
      const name = row.name.trim();
      if (name === '') {
        showErrorToast('Variable name is required');
        return false;
      }
      if (row.id < 0) {
        const createdId = Number(await service.createVariable(name, row.value));
        const id = Number.isFinite(createdId) ? createdId : row.id;
        updateDraftRows(scope, (current) =>
          settleCreatedRow(current, settleSavedRow(current.find((candidate) => candidate.id === row.id), row, id), row.id),
        );
      } else {
        await service.updateVariable(row.id, name, row.value);
        updateDraftRows(scope, (current) => current.map((candidate) => (candidate.id === row.id ? settleSavedRow(candidate, row, row.id) : candidate)));
      }
    }
    if (hasName(newRow.name)) {
      const createdId = Number(await service.createVariable(newRow.name.trim(), newRow.value));
      const id = Number.isFinite(createdId) ? createdId : -Date.now();
      // The new row becomes the created variable; text typed into it meanwhile stays as that variable's edit.
      updateDraft(scope, (draft) => ({
        rows: settleCreatedRow(draft.rows, settleSavedRow(hasName(draft.newRow.name) ? draft.newRow : undefined, newRow, id)),
        newRow: closedNewVariable,
      }));
    }
    showSuccessToast('Variables saved');
    return true;
  } catch (error) {
    showErrorToast(service.errorText(error));
    return false;
  }
}
