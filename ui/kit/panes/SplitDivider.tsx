import type { PointerEvent } from 'react';
import type { SplitDirection } from './useDividerDrag';

export interface SplitDividerProps {
  /** The direction of the split: "horizontal" separates side-by-side panes. */
  direction: SplitDirection;
  onPointerDown(event: PointerEvent<HTMLDivElement>): void;
}

/** The draggable line between two panes. */
export function SplitDivider({ direction, onPointerDown }: SplitDividerProps) {
  const sideBySide = direction === 'horizontal';
  return (
    <div
      role="separator"
      aria-orientation={sideBySide ? 'vertical' : 'horizontal'}
      className={`vq-split-divider ${sideBySide ? 'vq-split-divider--vertical' : 'vq-split-divider--horizontal'}`}
      onPointerDown={onPointerDown}
    />
  );
}
