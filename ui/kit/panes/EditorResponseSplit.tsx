import type { ReactNode } from 'react';
import { SplitDivider } from './SplitDivider';
import { clampSize } from './usePanelSize';
import { useDividerDrag, type SplitDirection } from './useDividerDrag';

export interface EditorResponseSplitProps {
  direction: SplitDirection;
  /** The response pane's width or height; the caller owns and stores it. */
  size: number;
  minSize: number;
  maxSize: number;
  onSizeChange(size: number): void;
  editor: ReactNode;
  response: ReactNode;
}

/** The editor (taking the rest of the space), the divider, then the response pane. */
export function EditorResponseSplit({ direction, size, minSize, maxSize, onSizeChange, editor, response }: EditorResponseSplitProps) {
  // The response pane lies after the divider: dragging toward the end shrinks it.
  const onPointerDown = useDividerDrag(direction, size, (startSize, delta) =>
    onSizeChange(clampSize(startSize - delta, minSize, maxSize)),
  );

  const sideBySide = direction === 'horizontal';
  const responseBox = sideBySide ? { width: size, minWidth: minSize } : { height: size, minHeight: minSize };
  return (
    <div style={{ display: 'flex', flexDirection: sideBySide ? 'row' : 'column', flex: 1, minWidth: 0, minHeight: 0 }}>
      <div style={{ flex: 1, minWidth: 0, minHeight: 0, overflow: 'hidden' }}>{editor}</div>
      <SplitDivider direction={direction} onPointerDown={onPointerDown} />
      <div style={{ flex: 'none', overflow: 'hidden', ...responseBox }}>{response}</div>
    </div>
  );
}
