/**
 * Draws only the rows that are in view (plus a margin) of a list of rows
 * of one fixed height, inside a scrolling element, so a large expanded
 * tree costs a screenful of rows whatever its size.
 */
import { useLayoutEffect, useState, type ReactNode, type RefObject } from 'react';

export const TREE_ROW_HEIGHT = 28;
const OVERSCAN_ROWS = 8;
/** Used before the scroller has a size (and where there is no layout). */
const FALLBACK_VIEW_HEIGHT = 1000;

interface ViewWindow {
  scrollTop: number;
  height: number;
}

export function TreeRowsWindow<Row extends { key: string }>({
  rows,
  scroller,
  renderRow,
}: {
  rows: readonly Row[];
  scroller: RefObject<HTMLElement | null>;
  renderRow(row: Row): ReactNode;
}) {
  const [view, setView] = useState<ViewWindow>({ scrollTop: 0, height: FALLBACK_VIEW_HEIGHT });

  useLayoutEffect(() => {
    const element = scroller.current;
    if (!element) return;
    const measure = () =>
      setView((old) => {
        const next = { scrollTop: element.scrollTop, height: element.clientHeight || FALLBACK_VIEW_HEIGHT };
        return old.scrollTop === next.scrollTop && old.height === next.height ? old : next;
      });
    measure();
    element.addEventListener('scroll', measure, { passive: true });
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => {
      element.removeEventListener('scroll', measure);
      observer.disconnect();
    };
  }, [scroller]);

  const first = Math.max(0, Math.floor(view.scrollTop / TREE_ROW_HEIGHT) - OVERSCAN_ROWS);
  const last = Math.min(rows.length, Math.ceil((view.scrollTop + view.height) / TREE_ROW_HEIGHT) + OVERSCAN_ROWS);

  return (
    <div className="vq-tree-window" style={{ height: rows.length * TREE_ROW_HEIGHT }}>
      <div className="vq-tree-window-rows" style={{ transform: `translateY(${first * TREE_ROW_HEIGHT}px)` }}>
        {rows.slice(first, last).map((row) => (
          <div key={row.key} className="vq-tree-slot">
            {renderRow(row)}
          </div>
        ))}
      </div>
    </div>
  );
}

/** Scrolls the least distance that shows the row at `index` whole. */
export function scrollRowIntoView(scroller: HTMLElement, index: number): void {
  const top = index * TREE_ROW_HEIGHT;
  const bottom = top + TREE_ROW_HEIGHT;
  if (top < scroller.scrollTop) scroller.scrollTop = top;
  else if (bottom > scroller.scrollTop + scroller.clientHeight) scroller.scrollTop = bottom - scroller.clientHeight;
}
