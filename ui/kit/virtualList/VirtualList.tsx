import { defaultRangeExtractor, useVirtualizer, type Range } from '@tanstack/react-virtual';
import { Fragment, useCallback, useImperativeHandle, useLayoutEffect, useRef, useState, type FocusEvent, type Key, type ReactElement, type ReactNode, type Ref, type RefObject } from 'react';
import { listTopIn, scrollContainerOf } from './scrollContainer';

export interface VirtualListProps {
  count: number;
  /** Expected height of an item in pixels; each drawn item is measured. */
  itemSize: number;
  /** Pixels between items. */
  gap?: number;
  /** Items drawn beyond each edge of the visible area. */
  overscan?: number;
  getItemKey: (index: number) => Key;
  /**
   * An item's content. Handing back the same element as last time for an
   * unchanged item lets a windowed list skip that item's whole subtree.
   */
  renderItem: (index: number) => ReactNode;
  className?: string;
  /** Shorter lists draw every item in the page's flow. */
  windowFrom?: number;
  handle?: Ref<VirtualListHandle>;
}

export interface VirtualListHandle {
  /** Brings the item into view, drawing it if the list windows (e.g. a keyboard move to an undrawn item). */
  scrollToIndex(index: number): void;
}

/**
 * A column of items that, once long, draws only those in view of the
 * nearest scrolling ancestor: every live input costs the browser paint and
 * compositing work on each keystroke, wherever it is on the page. While it
 * windows, the list carries `data-windowed`.
 */
export function VirtualList(props: VirtualListProps) {
  const { count, gap = 0, getItemKey, renderItem, className, windowFrom = 60, handle } = props;
  const listRef = useRef<HTMLDivElement>(null);
  const windowedScroll = useRef<((index: number) => void) | null>(null);
  useImperativeHandle(
    handle,
    () => ({
      scrollToIndex(index) {
        if (windowedScroll.current) windowedScroll.current(index);
        else listRef.current?.children[index]?.scrollIntoView({ block: 'nearest' });
      },
    }),
    [],
  );
  // Looked up in the first layout, before the first paint: until then a long
  // list holds its place empty; where only the page scrolls, every item is drawn.
  const [container, setContainer] = useState<HTMLElement | null | undefined>(undefined);
  const long = count >= windowFrom;
  useLayoutEffect(() => {
    if (long && container === undefined && listRef.current !== null) setContainer(scrollContainerOf(listRef.current));
  }, [long, container]);

  if (long && container) return <WindowedItems {...props} container={container} scrollTo={windowedScroll} />;
  if (long && container === undefined) return <div ref={listRef} className={className} style={{ height: count * (props.itemSize + gap) - gap }} />;
  return (
    <div ref={listRef} className={className} style={{ display: 'flex', flexDirection: 'column', gap }}>
      {Array.from({ length: count }, (_, index) => (
        <Fragment key={getItemKey(index)}>{renderItem(index)}</Fragment>
      ))}
    </div>
  );
}

interface WindowedItemsProps extends VirtualListProps {
  container: HTMLElement;
  /** Receives this list's scroll-to-item while it is mounted. */
  scrollTo: RefObject<((index: number) => void) | null>;
}

function WindowedItems({ count, itemSize, gap = 0, overscan = 3, getItemKey, renderItem, className, container, scrollTo }: WindowedItemsProps) {
  const listRef = useRef<HTMLDivElement>(null);
  const [listTop, setListTop] = useState(0);
  // Content above the list moves it only when the container changes size.
  useLayoutEffect(() => {
    const list = listRef.current;
    if (list === null) return;
    const measure = () => setListTop(listTopIn(container, list));
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(container);
    return () => observer.disconnect();
  }, [container]);

  // The item holding the focus stays drawn when it scrolls away, so typing
  // goes on into it; the first and last items stay drawn so that Tab and
  // Shift+Tab enter the list at its ends, as they would with every item there.
  const [focusedKey, setFocusedKey] = useState<Key | null>(null);
  let focusedIndex = -1;
  if (focusedKey !== null) for (let index = 0; index < count && focusedIndex < 0; index++) if (getItemKey(index) === focusedKey) focusedIndex = index;
  const rangeExtractor = useCallback(
    (range: Range) => {
      const indexes = new Set(defaultRangeExtractor(range));
      indexes.add(0).add(range.count - 1);
      if (focusedIndex >= 0) indexes.add(focusedIndex);
      return [...indexes].filter((index) => index >= 0 && index < range.count).sort((a, b) => a - b);
    },
    [focusedIndex],
  );

  const virtualizer = useVirtualizer({
    count,
    estimateSize: () => itemSize,
    gap,
    overscan,
    getItemKey,
    getScrollElement: () => container,
    scrollMargin: listTop,
    rangeExtractor,
  });

  useLayoutEffect(() => {
    scrollTo.current = (index) => virtualizer.scrollToIndex(index, { align: 'auto' });
    return () => {
      scrollTo.current = null;
    };
  }, [scrollTo, virtualizer]);

  const onFocus = (event: FocusEvent) => {
    const item = (event.target as Element).closest('[data-index]');
    if (item === null || !listRef.current?.contains(item)) return;
    const key = getItemKey(Number(item.getAttribute('data-index')));
    if (key !== focusedKey) setFocusedKey(key);
  };

  // An item at the same place with the same content keeps its element, so a
  // keystroke in one item renders and commits that item alone.
  const drawn = useRef(new Map<Key, DrawnItem>());
  const nowDrawn = new Map<Key, DrawnItem>();
  const items = virtualizer.getVirtualItems().map((item) => {
    const top = item.start - listTop;
    const content = renderItem(item.index);
    const last = drawn.current.get(item.key);
    const element =
      last !== undefined && last.index === item.index && last.top === top && last.content === content
        ? last.element
        : (
            // Items are placed by `top`, not a transform, which would become
            // the containing block of anything fixed inside them.
            <div key={item.key} data-index={item.index} ref={virtualizer.measureElement} style={{ position: 'absolute', top, left: 0, width: '100%' }}>
              {content}
            </div>
          );
    nowDrawn.set(item.key, { index: item.index, top, content, element });
    return element;
  });
  drawn.current = nowDrawn;

  return (
    <div ref={listRef} className={className} data-windowed="" style={{ position: 'relative', height: virtualizer.getTotalSize() }} onFocus={onFocus}>
      {items}
    </div>
  );
}

interface DrawnItem {
  index: number;
  top: number;
  content: ReactNode;
  element: ReactElement;
}
