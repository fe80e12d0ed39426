import { useCallback, useState } from 'react';

/** A value held between its bounds. */
export function clampSize(value: number, minSize: number, maxSize: number): number {
  return Math.min(maxSize, Math.max(minSize, value));
}

/**
 * The stored size: the default (unclamped) when nothing is stored, the
 * stored number clamped, or the default for anything unreadable.
 */
export function readStoredSize(storageKey: string, defaultSize: number, minSize: number, maxSize: number): number {
  try {
    const raw = localStorage.getItem(storageKey);
    if (raw === null) return defaultSize;
    const stored = Number(raw);
    return Number.isFinite(stored) ? clampSize(stored, minSize, maxSize) : defaultSize;
  } catch {
    return defaultSize;
  }
}

/**
 * A pane size kept on the device under `storageKey`, clamped to its range.
 * Read again at once whenever the key or the bounds change.
 */
export function usePanelSize(
  storageKey: string,
  defaultSize: number,
  minSize: number,
  maxSize: number,
): [size: number, setSize: (size: number) => void] {
  const source = `${storageKey}\n${defaultSize}\n${minSize}\n${maxSize}`;
  const [state, setState] = useState(() => ({ source, size: readStoredSize(storageKey, defaultSize, minSize, maxSize) }));

  // Changed inputs are read during this render, so a new key never shows the old size.
  let current = state;
  if (state.source !== source) {
    current = { source, size: readStoredSize(storageKey, defaultSize, minSize, maxSize) };
    setState(current);
  }

  const setSize = useCallback(
    (size: number) => {
      const clamped = clampSize(size, minSize, maxSize);
      setState({ source, size: clamped });
      try {
        localStorage.setItem(storageKey, String(clamped));
      } catch {
        // The pane still resizes; the size is just not remembered.
      }
    },
    [source, storageKey, minSize, maxSize],
  );

  return [current.size, setSize];
}
