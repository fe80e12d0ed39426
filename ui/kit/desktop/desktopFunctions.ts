import { isDesktopApp } from '../../platform';
import { showErrorToast } from '../feedback/toast';
import { desktopServices } from './desktopServices';
import { fileNotSavedFrom } from './fileNotSaved';

/** The outcome of a save: the path written (in a browser, the download's name) or a cancel. */
export type SaveResult = { status: 'saved'; path: string } | { status: 'cancelled' };

/** How long the window stays unfocusable so the browser that opens can take the focus. */
const FOCUS_HANDOVER_MS = 1500;

/** Opens the URL outside the application: the desktop's handler, or a new browser window. */
export async function openExternalUrl(url: string): Promise<void> {
  if (!isDesktopApp()) {
    window.open(url, '_blank', 'noopener,noreferrer');
    return;
  }
  const { setWindowFocusable, openUrlInShell } = desktopServices;
  setWindowFocusable(false)
    .then(() => {
      setTimeout(() => setWindowFocusable(true).catch(() => {}), FOCUS_HANDOVER_MS);
    })
    .catch(() => {
      // Refused by the permission list; the URL still opens.
    });
  await openUrlInShell(url);
}

/** Shows the file in the desktop's file manager; true when a handler was started. */
export async function revealInFolder(path: string): Promise<boolean> {
  if (path === '' || !isDesktopApp()) return false;
  try {
    await desktopServices.revealItemInDir(path);
    return true;
  } catch (firstFailure) {
    try {
      await desktopServices.openPath(await desktopServices.dirname(path));
      return true;
    } catch {
      showErrorToast(firstFailure instanceof Error ? firstFailure.message : 'Could not open folder');
      return false;
    }
  }
}

/** How a kind of file is offered: its extension (no dot), the dialog's filter name and its download type. */
interface FileKind {
  extension: string;
  filterName: string;
  mimeType: string;
}

const JSON_FILE: FileKind = { extension: 'json', filterName: 'JSON', mimeType: 'application/json' };
const HTML_FILE: FileKind = { extension: 'html', filterName: 'HTML', mimeType: 'text/html' };

function withExtension(fileName: string, extension: string): string {
  return fileName.endsWith(`.${extension}`) ? fileName : `${fileName}.${extension}`;
}

function offerDownload(fileName: string, text: string, mimeType: string): void {
  const url = URL.createObjectURL(new Blob([text], { type: mimeType }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  // Revoked after the click has been handled, or the download may lose its data.
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

/**
 * Through the save dialog on the desktop, as a download in a browser. A
 * failed dialog or write rejects with a `FileNotSavedError` saying why.
 */
async function saveTextFile(fileName: string, text: string, kind: FileKind): Promise<SaveResult> {
  if (!isDesktopApp()) {
    offerDownload(fileName, text, kind.mimeType);
    return { status: 'saved', path: fileName };
  }
  let path: string | null;
  try {
    path = await desktopServices.saveDialog({
      defaultPath: withExtension(fileName, kind.extension),
      filters: [{ name: kind.filterName, extensions: [kind.extension] }],
    });
  } catch (rejection) {
    throw fileNotSavedFrom(rejection, null);
  }
  if (path === null || path === undefined || path === '') return { status: 'cancelled' };
  try {
    await desktopServices.writeTextFile(path, text);
  } catch (rejection) {
    throw fileNotSavedFrom(rejection, path);
  }
  return { status: 'saved', path };
}

/** Saves the value as two-space-indented JSON. */
export function saveJsonFile(fileName: string, value: unknown): Promise<SaveResult> {
  return saveTextFile(fileName, JSON.stringify(value, null, 2) ?? 'null', JSON_FILE);
}

/** Saves a whole HTML page. */
export function saveHtmlFile(fileName: string, html: string): Promise<SaveResult> {
  return saveTextFile(fileName, html, HTML_FILE);
}

/** The update flows always offer the signed in-app updater. */
export function isNativeUpdaterEnabled(): boolean {
  return true;
}
