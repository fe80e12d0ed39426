/**
 * Undo histories of single-line inputs, kept per history key for the page's
 * lifetime so that an input remounted under the same key (another tab shown
 * and back) still undoes its earlier edits. Never persisted.
 */

export interface InputHistoryEntry {
  value: string;
  cursor: number;
}

export interface InputHistory {
  entries: InputHistoryEntry[];
  /** The current entry. */
  index: number;
  /** Milliseconds of the last recorded change; 0 before any. */
  lastTs: number;
}

/** Changes closer together than this merge into one undo step. */
export const HISTORY_MERGE_WINDOW_MS = 500;

function copyHistory(history: InputHistory): InputHistory {
  return { entries: history.entries.map((entry) => ({ ...entry })), index: history.index, lastTs: history.lastTs };
}

export class InputHistoryStore {
  private readonly histories = new Map<string, InputHistory>();

  /** A copy of the stored history, or undefined. */
  get(key: string): InputHistory | undefined {
    const history = this.histories.get(key);
    return history ? copyHistory(history) : undefined;
  }

  /** Stores a copy, so later changes of the caller's object are not seen. */
  set(key: string, history: InputHistory): void {
    this.histories.set(key, copyHistory(history));
  }

  /** Deletes every history whose key begins with `prefix`. */
  drop(prefix: string): void {
    for (const key of [...this.histories.keys()]) {
      if (key.startsWith(prefix)) this.histories.delete(key);
    }
  }
}

/** The page's one store. */
export const inputHistoryStore = new InputHistoryStore();

/** Forgets the histories under a prefix, e.g. "tab:" + tab id + ":" when a tab's request is replaced from outside. */
export function dropInputHistory(prefix: string): void {
  inputHistoryStore.drop(prefix);
}

/** A history holding only `value`, the cursor at its end. */
export function newInputHistory(value: string): InputHistory {
  return { entries: [{ value, cursor: value.length }], index: 0, lastTs: 0 };
}

/**
 * The history an input starts with: the stored one for `key`, positioned on
 * its last entry equal to `value` (or with `value` appended); else a new one.
 */
export function openInputHistory(key: string | undefined, value: string, store = inputHistoryStore): InputHistory {
  const stored = key === undefined ? undefined : store.get(key);
  if (!stored || stored.entries.length === 0) return newInputHistory(value);
  for (let i = stored.entries.length - 1; i >= 0; i -= 1) {
    if (stored.entries[i]?.value === value) return { ...stored, index: i };
  }
  const entries = [...stored.entries, { value, cursor: value.length }];
  return { ...stored, entries, index: entries.length - 1 };
}

/**
 * Records a change: later entries are dropped; with `mergeAllowed` and under
 * the merge window the current entry is replaced, else a new one appended.
 */
export function recordInputChange(
  history: InputHistory,
  value: string,
  cursor: number,
  mergeAllowed: boolean,
  now: number,
): InputHistory {
  const kept = history.entries.slice(0, history.index + 1);
  const entry = { value, cursor };
  if (mergeAllowed && kept.length > 0 && now - history.lastTs < HISTORY_MERGE_WINDOW_MS) {
    kept[kept.length - 1] = entry;
    return { entries: kept, index: kept.length - 1, lastTs: now };
  }
  kept.push(entry);
  return { entries: kept, index: kept.length - 1, lastTs: now };
}

/** One step back or forward; undefined at either end. */
export function stepInputHistory(history: InputHistory, direction: -1 | 1): InputHistory | undefined {
  const index = history.index + direction;
  if (index < 0 || index >= history.entries.length) return undefined;
  return { ...history, index };
}

/** The entry the history is on. */
export function currentInputEntry(history: InputHistory): InputHistoryEntry | undefined {
  return history.entries[history.index];
}
