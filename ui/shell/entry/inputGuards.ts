/**
 * Desktop input guards: inside the desktop window the web view's own menu,
 * reload, developer and history keys would break the app (a reload loses
 * unsaved tabs, "back" leaves the single page). The shell's key blocker
 * covers some keys natively; these cover what reaches the page.
 */
import {
  isCopyShortcut,
  isCutShortcut,
  isEditableTarget,
  isEnterKey,
  isPasteShortcut,
  isPrimaryModifier,
} from '../../kit';

type Uninstall = () => void;

function listen<K extends keyof DocumentEventMap>(
  target: Document,
  type: K,
  handler: (event: DocumentEventMap[K]) => void,
): Uninstall;
function listen<K extends keyof WindowEventMap>(
  target: Window,
  type: K,
  handler: (event: WindowEventMap[K]) => void,
): Uninstall;
function listen(target: EventTarget, type: string, handler: (event: Event) => void): Uninstall {
  target.addEventListener(type, handler, true);
  return () => target.removeEventListener(type, handler, true);
}

/** Copy, paste and cut, and Shift+Enter (a line break in editors), always reach the page. */
function isExemptKey(event: KeyboardEvent): boolean {
  if (isCopyShortcut(event) || isPasteShortcut(event) || isCutShortcut(event)) return true;
  return event.shiftKey && !isPrimaryModifier(event) && !event.altKey && isEnterKey(event);
}

/** The web view's own menu only where text is edited; the app draws its own elsewhere. */
export function installContextMenuGuard(): Uninstall {
  return listen(document, 'contextmenu', (event) => {
    if (event.target instanceof Element && !isEditableTarget(event.target)) event.preventDefault();
  });
}

export function isReloadOrDeveloperKey(event: KeyboardEvent): boolean {
  if (event.code === 'F5' || event.code === 'F12') return true;
  if (!isPrimaryModifier(event)) return false;
  if (event.code === 'KeyR' || event.code === 'KeyU') return true;
  return event.shiftKey && ['KeyI', 'KeyJ', 'KeyC'].includes(event.code);
}

export function installReloadKeyGuard(): Uninstall {
  return listen(document, 'keydown', (event) => {
    if (!isExemptKey(event) && isReloadOrDeveloperKey(event)) event.preventDefault();
  });
}

export function isHistoryKey(event: KeyboardEvent): boolean {
  if (event.altKey && (event.code === 'ArrowLeft' || event.code === 'ArrowRight')) return true;
  if (isPrimaryModifier(event) && (event.code === 'BracketLeft' || event.code === 'BracketRight')) return true;
  return event.code === 'BrowserBack' || event.code === 'BrowserForward';
}

/** Mouse buttons 3 and 4 are "back" and "forward". */
const historyMouseButtons = new Set([3, 4]);

/**
 * Keys and mouse buttons that move through history do nothing, and a step
 * back that happens anyway lands on the current address again.
 */
export function installNavigationGuard(): Uninstall {
  const keepAddress = () => window.history.pushState(window.history.state, '', window.location.href);
  const removers = [
    listen(document, 'keydown', (event) => {
      if (!isExemptKey(event) && isHistoryKey(event)) event.preventDefault();
    }),
    listen(window, 'mouseup', (event) => {
      if (!historyMouseButtons.has(event.button)) return;
      event.preventDefault();
      event.stopPropagation();
    }),
    listen(window, 'popstate', keepAddress),
  ];
  keepAddress();
  return () => removers.forEach((remove) => remove());
}

/** Installs the three guards in their fixed order. */
export function installDesktopInputGuards(): Uninstall {
  const removers = [installContextMenuGuard(), installReloadKeyGuard(), installNavigationGuard()];
  return () => removers.forEach((remove) => remove());
}
