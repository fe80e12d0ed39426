import { clipboard, isDesktopApp } from '../../platform';

let installed = false;

/**
 * The editor's context-menu Paste reads the clipboard through the page's
 * clipboard API, which the desktop window's engine refuses (Ctrl+V pastes
 * natively, without that API). In the desktop window this page's read is
 * answered by the shell instead. Only the app's own page reaches the shell:
 * a previewed response, in a frame with a window of its own, still cannot
 * read the clipboard.
 */
export function readClipboardThroughShell(): void {
  if (installed || !isDesktopApp() || typeof navigator.clipboard === 'undefined') return;
  installed = true;
  Object.defineProperty(navigator.clipboard, 'readText', { configurable: true, value: () => clipboard.readText() });
}
