/** One row of the app's context menu. */
export interface ContextMenuItem {
  /** Handed to the menu's callback when the row is chosen. */
  key: string;
  label: string;
  /** A key label such as "Ctrl+Shift+P", "F2", "Del" or "⌘+⌫"; parts joined with "+". */
  shortcut?: string;
  /** Drawn in the danger colour. */
  danger?: boolean;
  disabled?: boolean;
}

export type ContextMenuAction = (key: string) => void;

/** Distance the menu keeps from the window's edges. */
export const MENU_EDGE_MARGIN = 8;

/**
 * Where a menu of the given size is drawn so that it stays inside the
 * window: pushed back from the right and bottom edges, never above or left
 * of the margin (a menu larger than the window sits at the margin).
 */
export function clampMenuPosition(
  point: { x: number; y: number },
  menu: { width: number; height: number },
  viewport: { width: number; height: number },
): { x: number; y: number } {
  let { x, y } = point;
  if (x + menu.width > viewport.width - MENU_EDGE_MARGIN) {
    x = Math.max(MENU_EDGE_MARGIN, viewport.width - menu.width - MENU_EDGE_MARGIN);
  }
  if (y + menu.height > viewport.height - MENU_EDGE_MARGIN) {
    y = Math.max(MENU_EDGE_MARGIN, viewport.height - menu.height - MENU_EDGE_MARGIN);
  }
  return { x: Math.max(MENU_EDGE_MARGIN, x), y: Math.max(MENU_EDGE_MARGIN, y) };
}

const MODIFIER_PARTS = new Set(['Ctrl', '⌘', 'Shift', 'Alt']);

/** Main-key names of labels and the key value each stands for. */
const NAMED_KEYS: Record<string, string> = {
  del: 'Delete',
  '⌫': 'Backspace',
  f2: 'F2',
  tab: 'Tab',
  '←': 'ArrowLeft',
  left: 'ArrowLeft',
  '→': 'ArrowRight',
  right: 'ArrowRight',
};

/** The key names of a shortcut label ("Ctrl + Shift+P" → Ctrl, Shift, P). */
export function shortcutLabelParts(label: string): string[] {
  return label
    .split('+')
    .map((part) => part.trim())
    .filter((part) => part !== '');
}

type ShortcutKeyEvent = Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'shiftKey' | 'altKey'>;

/** Whether a key press is the shortcut that a menu label names; modifiers must match exactly. */
export function matchesShortcutLabel(event: ShortcutKeyEvent, label: string): boolean {
  const parts = shortcutLabelParts(label);
  const mainKey = parts.find((part) => !MODIFIER_PARTS.has(part));
  if (mainKey === undefined) return false;
  if (
    event.shiftKey !== parts.includes('Shift') ||
    event.altKey !== parts.includes('Alt') ||
    event.ctrlKey !== parts.includes('Ctrl') ||
    event.metaKey !== parts.includes('⌘')
  ) {
    return false;
  }
  const named = NAMED_KEYS[mainKey.toLowerCase()];
  if (named !== undefined) return event.key === named;
  return event.key.toLowerCase() === mainKey.toLowerCase();
}
