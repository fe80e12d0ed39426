import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { isEditableOrDialogTarget } from '../shortcuts/shortcuts';
import {
  clampMenuPosition,
  matchesShortcutLabel,
  shortcutLabelParts,
  type ContextMenuAction,
  type ContextMenuItem,
} from './contextMenuModel';
import { AppContextMenuContext, type AppContextMenuApi } from './useAppContextMenu';

interface OpenMenu {
  x: number;
  y: number;
  items: ContextMenuItem[];
  onAction: ContextMenuAction;
}

/** Owns the one open context menu of the page; opening another replaces it. */
export function AppContextMenuProvider({ children }: { children?: ReactNode }) {
  const [menu, setMenu] = useState<OpenMenu | null>(null);

  const close = useCallback(() => setMenu(null), []);
  const openAt = useCallback<AppContextMenuApi['openAt']>((x, y, items, onAction) => {
    if (items.length === 0) return;
    setMenu({ x, y, items, onAction });
  }, []);
  const api = useMemo(() => ({ openAt, close }), [openAt, close]);

  return (
    <AppContextMenuContext.Provider value={api}>
      {children}
      {menu && createPortal(<ContextMenuLayer menu={menu} onClose={close} />, document.body)}
    </AppContextMenuContext.Provider>
  );
}

function ContextMenuLayer({ menu, onClose }: { menu: OpenMenu; onClose(): void }) {
  const layerRef = useRef<HTMLDivElement>(null);
  const [drawnAt, setDrawnAt] = useState({ x: menu.x, y: menu.y });

  const choose = useCallback(
    (item: ContextMenuItem) => {
      menu.onAction(item.key);
      onClose();
    },
    [menu, onClose],
  );

  // Measured before paint, so the menu never shows outside the window.
  useLayoutEffect(() => {
    const layer = layerRef.current;
    if (!layer) return;
    const { width, height } = layer.getBoundingClientRect();
    setDrawnAt(clampMenuPosition({ x: menu.x, y: menu.y }, { width, height }, { width: window.innerWidth, height: window.innerHeight }));
  }, [menu]);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        onClose();
        return;
      }
      if (event.repeat || isEditableOrDialogTarget(event.target)) return;
      const item = menu.items.find((candidate) => candidate.shortcut && !candidate.disabled && matchesShortcutLabel(event, candidate.shortcut));
      if (!item) return;
      event.preventDefault();
      choose(item);
    };
    const onPointerDown = (event: PointerEvent) => {
      if (!(event.target instanceof Node) || !layerRef.current?.contains(event.target)) onClose();
    };
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('pointerdown', onPointerDown, true);
    window.addEventListener('scroll', onClose, true);
    window.addEventListener('resize', onClose);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      window.removeEventListener('pointerdown', onPointerDown, true);
      window.removeEventListener('scroll', onClose, true);
      window.removeEventListener('resize', onClose);
    };
  }, [menu, onClose, choose]);

  return (
    <div
      ref={layerRef}
      className="vq-context-menu"
      style={{ left: drawnAt.x, top: drawnAt.y }}
      onContextMenu={(event) => event.preventDefault()}
    >
      <ul role="menu" aria-label="Context menu" className="vq-context-menu__list">
        {menu.items.map((item) => (
          <li key={item.key} role="none">
            <button
              type="button"
              role="menuitem"
              className="vq-context-menu__item"
              data-danger={item.danger || undefined}
              disabled={item.disabled}
              onClick={() => choose(item)}
            >
              <span className="vq-context-menu__label" title={item.label}>
                {item.label}
              </span>
              {item.shortcut && <ShortcutKeys label={item.shortcut} />}
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}

function ShortcutKeys({ label }: { label: string }) {
  return (
    <span className="vq-context-menu__keys" aria-label={label}>
      {shortcutLabelParts(label).map((part, index) => (
        <kbd key={index} className="vq-context-menu__key">
          {part}
        </kbd>
      ))}
    </span>
  );
}
