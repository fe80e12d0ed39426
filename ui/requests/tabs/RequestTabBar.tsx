/**
 * `RequestTabBar`: the strip of open tabs of the current project, plus an
 * optional extra tab of the page's. It selects, reorders and asks to close;
 * closing itself is the page's (it asks about unsaved changes first).
 */
import { useEffect, useRef, useState, type DragEvent, type KeyboardEvent, type MouseEvent } from 'react';
import { useAppContextMenu, type ContextMenuItem } from '../../kit';
import { methodClassName } from '../model/methods';
import { useRequestTabsStore, type RequestTabsStore } from './requestTabsStore';
import { isDraftTab, isExampleTab, sameNumericId, type RequestTab } from './tabTypes';
import './RequestTabBar.css';

export const TAB_DRAG_TYPE = 'application/x-vorq-tab';

export interface ExtraTab {
  id: string;
  title: string;
  isActive: boolean;
  /** Shows the unsaved dot, as a request tab with unsaved edits does. */
  isDirty?: boolean;
  onSelect(): void;
  onClose(): void;
}

export interface RequestTabBarProps {
  /** Called after the store activated the tab. */
  onSelectTab?(tab: RequestTab): void;
  /** Asked to close a tab; the bar never removes one itself. */
  onCloseTab?(tab: RequestTab): void;
  /** Only tabs of this project (and tabs without one) show. */
  projectId?: number | null;
  extraTab?: ExtraTab | null;
  store?: RequestTabsStore;
}

/** The tabs the bar shows, in store order. */
export function visibleTabs(tabs: readonly RequestTab[], projectId?: number | null): RequestTab[] {
  return tabs.filter(
    (tab) =>
      !tab.isHidden &&
      (projectId === undefined || projectId === null || tab.projectId === undefined || sameNumericId(tab.projectId, projectId)),
  );
}

/** The active tab's menu items. */
export function tabMenuItems(tab: RequestTab, visible: readonly RequestTab[]): ContextMenuItem[] {
  const items: ContextMenuItem[] = [{ key: 'close', label: 'Close', danger: true }];
  if (visible.length > 1) {
    items.push({ key: 'close-others', label: 'Close others', danger: true });
    items.push({ key: 'close-all', label: 'Close all', danger: true });
  }
  if (visible.at(-1)?.id !== tab.id) items.push({ key: 'next', label: 'Next tab' });
  return items;
}

function tabMethod(tab: RequestTab): string {
  if (isExampleTab(tab)) {
    const example = tab.sourceExamples.find((candidate) => sameNumericId(candidate.id, tab.exampleId));
    if (typeof example?.method === 'string' && example.method !== '') return example.method.toUpperCase();
  }
  return tab.request?.method || 'GET';
}

const isActivationKey = (event: KeyboardEvent) => event.key === 'Enter' || event.key === ' ';

export function RequestTabBar({ onSelectTab, onCloseTab, projectId, extraTab, store = useRequestTabsStore }: RequestTabBarProps) {
  const tabs = store((state) => state.tabs);
  const activeTabId = store((state) => state.activeTabId);
  const menu = useAppContextMenu();
  const rowRef = useRef<HTMLDivElement>(null);
  const [dragId, setDragId] = useState<string | null>(null);
  const [overId, setOverId] = useState<string | null>(null);
  const visible = visibleTabs(tabs, projectId);

  useEffect(() => {
    const row = rowRef.current;
    const active = row?.querySelector<HTMLElement>('[data-tab-active="true"]');
    if (!row || !active) return;
    const rowBox = row.getBoundingClientRect();
    const tabBox = active.getBoundingClientRect();
    if (tabBox.left < rowBox.left) row.scrollBy({ left: tabBox.left - rowBox.left - 8, behavior: 'smooth' });
    else if (tabBox.right > rowBox.right) row.scrollBy({ left: tabBox.right - rowBox.right + 8, behavior: 'smooth' });
  }, [activeTabId]);

  if (visible.length === 0 && !extraTab) return null;

  const select = (tab: RequestTab) => {
    store.getState().setActiveTab(tab.id);
    onSelectTab?.(tab);
  };
  const close = (event: MouseEvent, tab: RequestTab) => {
    event.stopPropagation();
    event.preventDefault();
    onCloseTab?.(tab);
  };

  const openMenu = (event: MouseEvent, tab: RequestTab, isActive: boolean) => {
    event.preventDefault();
    if (!isActive) return;
    menu.openAt(event.clientX, event.clientY, tabMenuItems(tab, visible), (key) => {
      select(tab);
      if (key === 'close') onCloseTab?.(tab);
      else if (key === 'close-others') visible.filter((other) => other.id !== tab.id).forEach((other) => onCloseTab?.(other));
      else if (key === 'close-all') visible.forEach((other) => onCloseTab?.(other));
      else if (key === 'next') {
        const next = visible[visible.findIndex((other) => other.id === tab.id) + 1];
        if (next) select(next);
      }
    });
  };

  const endDrag = () => {
    setDragId(null);
    setOverId(null);
  };
  const draggedId = (event: DragEvent) => dragId ?? (event.dataTransfer.getData(TAB_DRAG_TYPE) || null);

  return (
    <div className="vq-tab-bar" role="tablist" ref={rowRef}>
      {extraTab && (
        <div
          role="tab"
          tabIndex={0}
          aria-selected={extraTab.isActive}
          className={`vq-tab${extraTab.isActive ? ' vq-tab--active' : ''}`}
          data-tab-active={extraTab.isActive ? 'true' : undefined}
          onClick={extraTab.onSelect}
          onKeyDown={(event) => {
            if (!isActivationKey(event)) return;
            event.preventDefault();
            extraTab.onSelect();
          }}
          onContextMenu={(event) => {
            event.preventDefault();
            extraTab.onSelect();
            menu.openAt(event.clientX, event.clientY, [{ key: 'close', label: 'Close' }], () => extraTab.onClose());
          }}
        >
          <span className="vq-tab__title">{extraTab.title}</span>
          {extraTab.isDirty && <span className="vq-tab__dirty" title="Unsaved changes" />}
          <button
            type="button"
            className="vq-tab__close"
            aria-label={`Close ${extraTab.title}`}
            onClick={(event) => {
              event.stopPropagation();
              extraTab.onClose();
            }}
          >
            ×
          </button>
        </div>
      )}
      {visible.map((tab) => {
        const isActive = tab.id === activeTabId && !extraTab?.isActive;
        const classes = ['vq-tab'];
        if (isActive) classes.push('vq-tab--active');
        if (dragId === tab.id) classes.push('vq-tab--dragging');
        if (overId === tab.id && dragId !== tab.id) classes.push('vq-tab--drop-target');
        const method = tabMethod(tab);
        return (
          <div
            key={tab.id}
            role="tab"
            tabIndex={0}
            aria-selected={isActive}
            className={classes.join(' ')}
            data-tab-id={tab.id}
            data-tab-active={isActive ? 'true' : undefined}
            draggable
            onClick={() => select(tab)}
            onKeyDown={(event) => {
              if (!isActivationKey(event)) return;
              event.preventDefault();
              select(tab);
            }}
            onMouseDown={(event) => {
              if (event.button === 1) event.preventDefault();
            }}
            onAuxClick={(event) => {
              if (event.button === 1) close(event, tab);
            }}
            onContextMenu={(event) => openMenu(event, tab, isActive)}
            onDragStart={(event) => {
              setDragId(tab.id);
              event.dataTransfer.setData(TAB_DRAG_TYPE, tab.id);
              event.dataTransfer.effectAllowed = 'move';
            }}
            onDragOver={(event) => {
              const dragged = draggedId(event);
              if (!dragged || dragged === tab.id) return;
              event.preventDefault();
              event.dataTransfer.dropEffect = 'move';
              setOverId(tab.id);
            }}
            onDragLeave={() => setOverId((current) => (current === tab.id ? null : current))}
            onDrop={(event) => {
              event.preventDefault();
              const dragged = draggedId(event);
              endDrag();
              if (dragged && dragged !== tab.id) store.getState().reorderTabs(dragged, tab.id);
            }}
            onDragEnd={endDrag}
          >
            <span className={`vq-tab__method ${methodClassName(method)}`}>{method}</span>
            <span className="vq-tab__title">{tab.title}</span>
            {isExampleTab(tab) && (
              <span className="vq-tab__badge" title="Example">
                EX
              </span>
            )}
            {isDraftTab(tab) && !isExampleTab(tab) && (
              <span className="vq-tab__badge" title="Unsaved draft">
                draft
              </span>
            )}
            {tab.isDirty && !isDraftTab(tab) && <span className="vq-tab__dirty" title="Unsaved changes" />}
            <button type="button" className="vq-tab__close" aria-label={`Close ${tab.title}`} onClick={(event) => close(event, tab)}>
              ×
            </button>
          </div>
        );
      })}
    </div>
  );
}
