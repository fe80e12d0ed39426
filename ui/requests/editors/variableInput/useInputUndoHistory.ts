import { useCallback, useEffect, useRef } from 'react';
import {
  currentInputEntry,
  inputHistoryStore,
  newInputHistory,
  openInputHistory,
  recordInputChange,
  stepInputHistory,
  type InputHistory,
  type InputHistoryEntry,
} from '../../inputHistory/inputHistory';

/**
 * The input's own undo history: kept under `historyKey` in the page's
 * history store (so a remount under the same key still undoes earlier
 * edits), or privately for the input's lifetime without a key.
 */
export function useInputUndoHistory(historyKey: string | undefined, value: string) {
  const historyRef = useRef<InputHistory | null>(null);
  if (historyRef.current === null) historyRef.current = openInputHistory(historyKey, value);
  const knownRef = useRef(value);

  const store = useCallback(() => {
    if (historyKey !== undefined && historyRef.current) inputHistoryStore.set(historyKey, historyRef.current);
  }, [historyKey]);

  const record = useCallback(
    (text: string, cursor: number, mergeAllowed: boolean) => {
      historyRef.current = recordInputChange(historyRef.current!, text, cursor, mergeAllowed, Date.now());
      knownRef.current = text;
      store();
    },
    [store],
  );

  /** A typed change: merges with the current entry when it differs from it by at most one character. */
  const recordTyped = useCallback(
    (text: string, cursor: number) => {
      const current = currentInputEntry(historyRef.current!);
      const mergeAllowed = current !== undefined && Math.abs(text.length - current.value.length) <= 1;
      record(text, cursor, mergeAllowed);
    },
    [record],
  );

  // A new value from the caller that the input did not produce.
  if (value !== knownRef.current) {
    knownRef.current = value;
    const history = historyRef.current;
    if (currentInputEntry(history)?.value !== value) {
      historyRef.current =
        historyKey !== undefined ? recordInputChange(history, value, value.length, false, Date.now()) : newInputHistory(value);
      store();
    }
  }

  /** One step back (-1) or forward (1); the entry reached, or undefined at either end. */
  const step = useCallback(
    (direction: -1 | 1): InputHistoryEntry | undefined => {
      const next = stepInputHistory(historyRef.current!, direction);
      if (!next) return undefined;
      historyRef.current = next;
      const entry = currentInputEntry(next);
      if (entry) knownRef.current = entry.value;
      store();
      return entry;
    },
    [store],
  );

  useEffect(() => store, [store]);

  return { record, recordTyped, step };
}
