import { useEffect, useState } from 'react';

/** How long the dropdown fades in and out. */
export const DROPDOWN_FADE_MS = 180;

export type DropdownPhase = 'open' | 'out' | 'gone';

/**
 * Keeps the dropdown on the page for the fade-out after it closes; opening
 * again during that time cancels the removal.
 */
export function useDropdownPresence(visible: boolean): DropdownPhase {
  const [phase, setPhase] = useState<DropdownPhase>(visible ? 'open' : 'gone');
  useEffect(() => {
    if (visible) {
      setPhase('open');
      return;
    }
    setPhase((current) => (current === 'gone' ? 'gone' : 'out'));
    const timer = window.setTimeout(() => setPhase('gone'), DROPDOWN_FADE_MS);
    return () => window.clearTimeout(timer);
  }, [visible]);
  return phase;
}

export interface DropdownPlacement {
  /** Set when placed below the input. */
  top?: number;
  /** Set when placed above it: the distance from the window's bottom edge. */
  bottom?: number;
  left: number;
  width: number;
}

const RESERVED_HEIGHT = 280;
const GAP = 4;
const EDGE = 8;

/** Below the input, or above it when the space below is short and above is ample; kept inside the window. */
export function placeDropdown(anchor: DOMRect, viewportWidth: number, viewportHeight: number): DropdownPlacement {
  const width = Math.max(anchor.width, 280);
  const below = viewportHeight - anchor.bottom;
  const above = anchor.top;
  const vertical =
    below < RESERVED_HEIGHT && above > RESERVED_HEIGHT + 16 ? { bottom: viewportHeight - anchor.top + GAP } : { top: anchor.bottom + GAP };
  let left = Math.max(anchor.left, EDGE);
  left = Math.min(left, viewportWidth - EDGE - width);
  return { ...vertical, left: Math.max(left, EDGE), width };
}
