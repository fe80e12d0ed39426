/**
 * Where the response panel sits (below the editor or to its right), kept on
 * the device, with the size rules of each placement.
 */
import type { SplitDirection } from '../../kit';

export type ResponsePlacement = 'bottom' | 'right';

export const RESPONSE_PLACEMENT_KEY = 'vorq-response-placement';
/** Written by earlier versions; only read. */
const LEGACY_LAYOUT_KEY = 'vorq-workspace-layout';

/** The size rules of one placement. */
export interface ResponsePanelConfig {
  direction: SplitDirection;
  /** The divider lies before the panel (above it, or to its left). */
  edge: 'start';
  defaultSize: number;
  minSize: number;
  maxSize: number;
  /** Each placement keeps its own size. */
  storageKey: string;
}

const PANEL_CONFIGS: Record<ResponsePlacement, ResponsePanelConfig> = {
  bottom: { direction: 'vertical', edge: 'start', defaultSize: 320, minSize: 140, maxSize: 720, storageKey: 'vorq-response-height' },
  right: { direction: 'horizontal', edge: 'start', defaultSize: 440, minSize: 380, maxSize: 900, storageKey: 'vorq-response-width' },
};

const CURRENT_VALUES: Record<string, ResponsePlacement> = {
  bottom: 'bottom',
  right: 'right',
  top: 'bottom',
  left: 'right',
  stacked: 'bottom',
  split: 'right',
};

const LEGACY_VALUES: Record<string, ResponsePlacement> = {
  stacked: 'bottom',
  split: 'right',
};

/** The stored placement; "bottom" when nothing usable is stored or storage fails. */
export function readResponsePlacement(): ResponsePlacement {
  try {
    const current = localStorage.getItem(RESPONSE_PLACEMENT_KEY);
    if (current !== null && Object.hasOwn(CURRENT_VALUES, current)) return CURRENT_VALUES[current]!;
    const legacy = localStorage.getItem(LEGACY_LAYOUT_KEY);
    if (legacy !== null && Object.hasOwn(LEGACY_VALUES, legacy)) return LEGACY_VALUES[legacy]!;
  } catch {
    // Unreadable storage reads as the default.
  }
  return 'bottom';
}

export function isSidePlacement(placement: string): boolean {
  return placement === 'right' || placement === 'left';
}

/** Stores "right" for a side placement and "bottom" otherwise; a failed write is ignored. */
export function writeResponsePlacement(placement: string): void {
  try {
    localStorage.setItem(RESPONSE_PLACEMENT_KEY, isSidePlacement(placement) ? 'right' : 'bottom');
  } catch {
    // The page still switches for the rest of its life.
  }
}

export function responsePanelConfig(placement: string): ResponsePanelConfig {
  return PANEL_CONFIGS[isSidePlacement(placement) ? 'right' : 'bottom'];
}

/** The window event that tells the page about a new placement. */
export const responseLayoutChangeEvent = 'vorq-response-layout-change';

export interface ResponseLayoutChangeDetail {
  placement: ResponsePlacement;
}

export function dispatchResponseLayoutChange(placement: ResponsePlacement): void {
  if (typeof window === 'undefined') return;
  window.dispatchEvent(new CustomEvent<ResponseLayoutChangeDetail>(responseLayoutChangeEvent, { detail: { placement } }));
}
