/**
 * Ending the application once: the process exits with status 0, with the
 * window's close as the fallback. In a plain browser the tab is asked to close.
 */
import { getCurrentWindow, isDesktopApp, process } from '../../platform';

let closing = false;

/** Whether `closeApp` has started ending the application. */
export function isClosingApp(): boolean {
  return closing;
}

export async function closeApp(): Promise<void> {
  if (closing) return;
  closing = true;
  if (!isDesktopApp()) {
    window.close();
    return;
  }
  try {
    await process.exit(0);
    return;
  } catch (error) {
    console.warn('[closeApp] process exit failed, trying window.destroy:', error);
  }
  try {
    await getCurrentWindow().close();
  } catch (error) {
    console.warn('[closeApp] window.close failed:', error);
    // Both ways failed: a later close may try again.
    closing = false;
  }
}
