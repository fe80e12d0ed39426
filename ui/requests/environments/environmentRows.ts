import type { DeferredEnvSave } from '../editors/variableInput/deferredEnvSave';

/**
 * Rows of the environment manager: the variables as the service last
 * reported them, with the member's unsaved edits on top.
 */

export interface EnvironmentRow {
  /** Negative for a row not yet on the service. */
  id: number;
  name: string;
  value: string;
  /** The values last known to the service. */
  origName: string;
  origValue: string;
}

export const isDirtyRow = (row: EnvironmentRow) => row.name !== row.origName || row.value !== row.origValue;

/** A name made only of spaces counts as no name. */
export const hasName = (name: string) => name.trim() !== '';

/** The rows of an environments payload (the JSON text of `id`, `name`, `value` records), sorted by id; none when unreadable. */
export function rowsFromPayload(payload: string): EnvironmentRow[] {
  if (payload.trim() === '') return [];
  let parsed: unknown;
  try {
    parsed = JSON.parse(payload);
  } catch {
    return [];
  }
  if (!Array.isArray(parsed)) return [];
  return parsed
    .filter((entry): entry is Record<string, unknown> => typeof entry === 'object' && entry !== null)
    .map((entry) => {
      const name = typeof entry.name === 'string' ? entry.name : String(entry.name ?? '');
      const value = typeof entry.value === 'string' ? entry.value : String(entry.value ?? '');
      return { id: Number(entry.id), name, value, origName: name, origValue: value };
    })
    .filter((row) => Number.isFinite(row.id))
    .sort((a, b) => a.id - b.id);
}

/**
 * A new payload for the same project: clean rows take it (added, removed,
 * changed), dirty rows keep their edits against the new known values, and
 * rows not yet on the service stay — so a save's own refreshes never wipe
 * what is still unsaved. A clean unsaved row whose name now comes back from
 * the service takes that record's id.
 */
export function mergePayloadRows(current: readonly EnvironmentRow[], incoming: readonly EnvironmentRow[]): EnvironmentRow[] {
  const byId = new Map(incoming.map((row) => [row.id, row]));
  const claimed = new Set<number>();
  const merged: EnvironmentRow[] = [];
  for (const row of current) {
    const fresh = byId.get(row.id) ?? (row.id < 0 && !isDirtyRow(row) ? incoming.find((candidate) => candidate.name === row.name && !claimed.has(candidate.id)) : undefined);
    if (fresh) {
      claimed.add(fresh.id);
      merged.push(isDirtyRow(row) ? { ...row, origName: fresh.origName, origValue: fresh.origValue } : { ...fresh });
    } else if (isDirtyRow(row) || row.id < 0) {
      merged.push(row);
    }
  }
  for (const row of incoming) if (!claimed.has(row.id)) merged.push({ ...row });
  return merged;
}

/**
 * Puts a variable the service has just created into the rows, in place of
 * the row it was made from (`placeholderId`) or at the end. Its realtime
 * echo, or the refresh that follows the create, can bring the record in
 * before the create answers: then that row is kept and the placeholder goes,
 * so the variable shows once.
 */
export function settleCreatedRow(rows: readonly EnvironmentRow[], saved: EnvironmentRow, placeholderId?: number): EnvironmentRow[] {
  const echoed = rows.some((row) => row.id === saved.id && row.id !== placeholderId);
  if (echoed) return rows.filter((row) => row.id !== placeholderId);
  if (placeholderId !== undefined && rows.some((row) => row.id === placeholderId)) {
    return rows.map((row) => (row.id === placeholderId ? saved : row));
  }
  return [...rows, saved];
}

/** A change made in a value input's popover or "Add new variable" row, held until the panel is saved. */
export function applyDeferredChange(rows: readonly EnvironmentRow[], change: DeferredEnvSave, now = Date.now()): EnvironmentRow[] {
  if (change.kind === 'update') {
    return rows.map((row) => (row.id === Number(change.envId) || row.name === change.name ? { ...row, value: change.value } : row));
  }
  const name = change.name.trim();
  if (name === '') return [...rows];
  if (rows.some((row) => row.name === name)) return rows.map((row) => (row.name === name ? { ...row, value: change.value } : row));
  return [...rows, { id: -now, name, value: change.value, origName: '', origValue: '' }];
}

/**
 * A row as the service now holds it after a save of `sent`: known values
 * are the saved ones. Edits typed into the row while the call ran (`latest`
 * differs from what was sent) stay on top as unsaved edits.
 */
export function settleSavedRow(latest: Pick<EnvironmentRow, 'name' | 'value'> | undefined, sent: Pick<EnvironmentRow, 'name' | 'value'>, id: number): EnvironmentRow {
  const savedName = sent.name.trim();
  const name = !latest || latest.name === sent.name ? savedName : latest.name;
  const value = !latest || latest.value === sent.value ? sent.value : latest.value;
  return { id, name, value, origName: savedName, origValue: sent.value };
}
