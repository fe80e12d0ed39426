import { defaultRangeExtractor, useVirtualizer, type Range } from '@tanstack/react-virtual';
import { useCallback, useEffect, useLayoutEffect, useState } from 'react';

/** Height of a variable row before it is measured, and the space between rows. */
const ROW_ESTIMATE = 38;
const ROW_GAP = 2;
/** Rows drawn beyond each edge of the view, so a short scroll shows no blank. */
const OVERSCAN = 5;

/** The nearest ancestor that scrolls vertically: the list has no scroll box of its own, it scrolls with the page around it. */
function scrollParentOf(element: HTMLElement): HTMLElement {
  for (let node = element.parentElement; node; node = node.parentElement) {
    if (/auto|scroll|overlay/.test(getComputedStyle(node).overflowY)) return node;
  }
  return document.documentElement;
}

/** Where the list starts within its scroll parent's content. */
function offsetWithin(list: HTMLElement, scroller: HTMLElement): number {
  return Math.round(list.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop);
}

/**
 * The rows of a long list that are in view of its scroll parent, plus a few
 * around them and the row at `keepIndex` (the one holding the focus, so
 * typing, its dropdown and its caret survive a scroll). A keystroke then
 * renders, lays out and paints a screenful of rows, not the whole list.
 * `listRef` goes on the box the rows are placed in (as tall as all of them).
 */
export function useRowWindow(count: number, keyOf: (index: number) => number, keepIndex: number) {
  // The list box comes and goes (loading, no variables), so it is followed through a callback ref.
  const [list, listRef] = useState<HTMLElement | null>(null);
  const [scroller, setScroller] = useState<HTMLElement | null>(null);
  const [margin, setMargin] = useState(0);

  const measureMargin = useCallback(() => {
    if (list && scroller) setMargin(offsetWithin(list, scroller));
  }, [list, scroller]);

  useLayoutEffect(() => setScroller(list ? scrollParentOf(list) : null), [list]);
  // Measured when the list appears, and again when the scroll box scrolls or
  // what it holds (the content above the list included) changes size; not on
  // every render, which would force a layout per keystroke.
  useLayoutEffect(measureMargin, [measureMargin]);
  useEffect(() => {
    if (!scroller) return;
    scroller.addEventListener('scroll', measureMargin, { passive: true });
    const resizes = new ResizeObserver(measureMargin);
    resizes.observe(scroller);
    for (const child of scroller.children) resizes.observe(child);
    return () => {
      scroller.removeEventListener('scroll', measureMargin);
      resizes.disconnect();
    };
  }, [scroller, measureMargin]);

  const rangeExtractor = useCallback(
    (range: Range) => {
      const indexes = defaultRangeExtractor(range);
      if (keepIndex < 0 || keepIndex >= range.count || indexes.includes(keepIndex)) return indexes;
      return [...indexes, keepIndex].sort((a, b) => a - b);
    },
    [keepIndex],
  );

  const rowWindow = useVirtualizer({
    count,
    getScrollElement: () => scroller,
    estimateSize: () => ROW_ESTIMATE,
    gap: ROW_GAP,
    overscan: OVERSCAN,
    scrollMargin: margin,
    getItemKey: keyOf,
    rangeExtractor,
  });
  return { rowWindow, listRef };
}
