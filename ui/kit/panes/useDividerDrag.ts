import { useCallback, useEffect, useRef, type PointerEvent as ReactPointerEvent } from 'react';

/** "horizontal": panes side by side (widths); "vertical": panes stacked (heights). */
export type SplitDirection = 'horizontal' | 'vertical';

/**
 * Drives a divider drag of a pane whose size is `size`: remembers where it
 * started, reports the pointer's distance from there on every move, and holds
 * the resize cursor on the body (with text selection off) until the drag ends
 * or the component goes away.
 */
export function useDividerDrag(
  direction: SplitDirection,
  size: number,
  onDrag: (startSize: number, delta: number) => void,
): (event: ReactPointerEvent<HTMLElement>) => void {
  const endDragRef = useRef<(() => void) | null>(null);
  // The handler reads the latest size and callback without being made again.
  const sizeRef = useRef(size);
  sizeRef.current = size;
  const onDragRef = useRef(onDrag);
  onDragRef.current = onDrag;

  useEffect(() => () => endDragRef.current?.(), []);

  return useCallback(
    (event: ReactPointerEvent<HTMLElement>) => {
      event.preventDefault();
      endDragRef.current?.();
      const coordinate = (pointer: PointerEvent | ReactPointerEvent) => (direction === 'horizontal' ? pointer.clientX : pointer.clientY);
      const start = coordinate(event);
      const startSize = sizeRef.current;
      const divider = event.currentTarget;
      const body = document.body;
      const previous = { cursor: body.style.cursor, userSelect: body.style.userSelect };

      body.style.cursor = direction === 'horizontal' ? 'col-resize' : 'row-resize';
      body.style.userSelect = 'none';
      divider.setAttribute('data-dragging', '');

      const onMove = (move: PointerEvent) => onDragRef.current(startSize, coordinate(move) - start);
      const end = () => {
        body.style.cursor = previous.cursor;
        body.style.userSelect = previous.userSelect;
        divider.removeAttribute('data-dragging');
        document.removeEventListener('pointermove', onMove);
        document.removeEventListener('pointerup', end);
        document.removeEventListener('pointercancel', end);
        endDragRef.current = null;
      };
      document.addEventListener('pointermove', onMove);
      document.addEventListener('pointerup', end);
      document.addEventListener('pointercancel', end);
      endDragRef.current = end;
    },
    [direction],
  );
}
