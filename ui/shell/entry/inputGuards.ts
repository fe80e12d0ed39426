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

/** The state of the entry below the app's first one: reaching it means the next step would leave. */
const HISTORY_FLOOR = { vorqHistoryFloor: true } as const;

function isHistoryFloor(state: unknown): boolean {
  return typeof state === 'object' && state !== null && (state as Record<string, unknown>).vorqHistoryFloor === true;
}

export interface NavigationGuardOptions {
  /** True for an address that must not be shown now (a step to it stays where it is). */
  refusesAddress?: (url: URL) => boolean;
}

/**
 * Keys and mouse buttons that move through history do nothing. A step that
 * happens anyway (the router's own step back, or history.back() from a
 * script) is the router's navigation while it stays on the app's pages.
 * The entry the page loaded on is kept below a copy of itself as a floor:
 * a step onto the floor, or onto an address `refusesAddress` turns down,
 * is undone. A pop has already moved when it is announced, so the guard
 * remembers the entry on show after every push, replace and accepted pop,
 * puts that one back, and keeps the router from hearing of the refused pop:
 * the page never shows the address it arrived at.
 */
export function installNavigationGuard({ refusesAddress = () => false }: NavigationGuardOptions = {}): Uninstall {
  const { history } = window;
  const push = history.pushState;
  const replace = history.replaceState;
  let shown = { state: history.state as unknown, url: window.location.href };
  const remember = () => {
    shown = { state: history.state as unknown, url: window.location.href };
  };
  history.pushState = (state: unknown, unused: string, url?: string | URL | null) => {
    push.call(history, state, unused, url);
    remember();
  };
  history.replaceState = (state: unknown, unused: string, url?: string | URL | null) => {
    replace.call(history, state, unused, url);
    remember();
  };
  const removers = [
    listen(document, 'keydown', (event) => {
      if (!isExemptKey(event) && isHistoryKey(event)) event.preventDefault();
    }),
    listen(window, 'mouseup', (event) => {
      if (!historyMouseButtons.has(event.button)) return;
      event.preventDefault();
      event.stopPropagation();
    }),
    listen(window, 'popstate', (event) => {
      // A popstate the page's own script dispatches is how code asks the
      // router to follow an address it pushed; only a real step is judged.
      if (!event.isTrusted) return;
      if (!isHistoryFloor(history.state) && !refusesAddress(new URL(window.location.href))) {
        remember();
        return;
      }
      event.stopImmediatePropagation();
      push.call(history, shown.state, '', shown.url);
    }),
    () => {
      history.pushState = push;
      history.replaceState = replace;
    },
  ];
  // The copy starts without state: for the router it is the first entry of
  // this page load, as nothing below it can be reached.
  replace.call(history, HISTORY_FLOOR, '', shown.url);
  push.call(history, null, '', shown.url);
  remember();
  return () => removers.forEach((remove) => remove());
}

/** Installs the three guards in their fixed order. */
export function installDesktopInputGuards(navigation: NavigationGuardOptions = {}): Uninstall {
  const removers = [installContextMenuGuard(), installReloadKeyGuard(), installNavigationGuard(navigation)];
  return () => removers.forEach((remove) => remove());
}
