import type { ReactNode } from 'react';
import { SplitDivider } from './SplitDivider';
import { usePanelSize } from './usePanelSize';
import { useDividerDrag, type SplitDirection } from './useDividerDrag';

export interface ResizablePanelProps {
  children?: ReactNode;
  direction: SplitDirection;
  defaultSize: number;
  minSize: number;
  maxSize: number;
  storageKey: string;
}

/** A pane that owns its stored size, with the divider after it (the sidebar). */
export function ResizablePanel({ children, direction, defaultSize, minSize, maxSize, storageKey }: ResizablePanelProps) {
  const [size, setSize] = usePanelSize(storageKey, defaultSize, minSize, maxSize);
  // Dragging away from the pane widens it; every move is clamped and stored.
  const onPointerDown = useDividerDrag(direction, size, (startSize, delta) => setSize(startSize + delta));

  const sideBySide = direction === 'horizontal';
  return (
    <div style={{ display: 'flex', flexDirection: sideBySide ? 'row' : 'column', flex: 'none', minWidth: 0, minHeight: 0 }}>
      <div style={{ flex: 'none', overflow: 'hidden', ...(sideBySide ? { width: size } : { height: size }) }}>{children}</div>
      <SplitDivider direction={direction} onPointerDown={onPointerDown} />
    </div>
  );
}
