import { openExternalUrl } from '../kit';
import { Channel, invoke, isDesktopApp, path } from '../platform';
import { installerFileName } from './installerFileName';

/** One progress report of an installer download. */
export interface DownloadProgress {
  loaded: number;
  /** 0 when the size is not known. */
  total: number;
  /** Whole percent, 0 to 100. */
  percent: number;
}

export type ProgressCallback = (progress: DownloadProgress) => void;

/** A transfer slower than this many bytes in this window has stalled. */
export const STALL_WINDOW_MS = 60_000;
const STALL_MIN_BYTES = 60;

const DESKTOP_FAILURE_PREFIX = 'Could not download from update server. ';

function failureText(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}

function percentOf(loaded: number, total: number): number {
  return total > 0 ? Math.min(100, Math.floor((loaded / total) * 100 + 0.5)) : 0;
}

/**
 * Downloads an installer: on the desktop the back end writes it into the
 * Downloads folder and the saved path comes back; in a browser the file goes
 * to the browser's own download and the result is null.
 */
export async function downloadInstaller(url: string, onProgress?: ProgressCallback): Promise<string | null> {
  if (url.trim() === '') throw new Error('No download URL');
  if (!isDesktopApp()) {
    await downloadInBrowser(url, onProgress);
    return null;
  }
  try {
    return await downloadReleaseFile(url, onProgress);
  } catch (failure) {
    const text = failureText(failure);
    throw new Error(text.includes('Download failed') ? text : DESKTOP_FAILURE_PREFIX + text);
  }
}

/** The desktop road: the back end fetches and writes; the page relays its progress. */
export async function downloadReleaseFile(url: string, onProgress?: ProgressCallback): Promise<string> {
  const destPath = await path.join(await path.downloadDir(), installerFileName(url));
  // Left attached: a message after the answer still reaches the callback.
  const channel = new Channel<DownloadProgress>((message) =>
    onProgress?.({ loaded: message.loaded, total: message.total, percent: message.percent }),
  );
  await invoke<number>('download_release', { url, destPath, onProgress: channel });
  return destPath;
}

/** Fails the transfer when it stays below 1 byte a second over a whole window. */
function stallWatch(abort: (reason: Error) => void) {
  let bytesSinceMark = 0;
  let timer: ReturnType<typeof setTimeout>;
  const arm = () => {
    bytesSinceMark = 0;
    timer = setTimeout(
      () => abort(new Error('Download failed: the transfer stalled (under 1 byte a second for 60 seconds)')),
      STALL_WINDOW_MS,
    );
  };
  arm();
  return {
    received(bytes: number) {
      bytesSinceMark += bytes;
      if (bytesSinceMark >= STALL_MIN_BYTES) {
        clearTimeout(timer);
        arm();
      }
    },
    stop: () => clearTimeout(timer),
  };
}

/** The browser road: fetch the whole file, then hand it to the browser's download. */
export async function downloadInBrowser(url: string, onProgress?: ProgressCallback): Promise<void> {
  onProgress?.({ loaded: 0, total: 0, percent: 0 });
  const controller = new AbortController();
  let stalled: Error | null = null;
  const watch = stallWatch((reason) => {
    stalled = reason;
    controller.abort(reason);
  });
  const chunks: Uint8Array<ArrayBuffer>[] = [];
  let loaded = 0;
  try {
    const response = await fetch(url, { signal: controller.signal });
    if (!response.ok) throw new Error(`Download failed (${response.status})`);
    const total = Number(response.headers.get('Content-Length') ?? 0) || 0;
    if (!response.body) {
      watch.stop();
      await openExternalUrl(url);
      return;
    }
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      loaded += value.byteLength;
      watch.received(value.byteLength);
      onProgress?.({ loaded, total, percent: percentOf(loaded, total) });
    }
  } catch (failure) {
    throw stalled ?? failure;
  } finally {
    watch.stop();
  }
  saveBlob(new Blob(chunks), installerFileName(url));
  onProgress?.({ loaded, total: loaded, percent: 100 });
}

function saveBlob(blob: Blob, fileName: string): void {
  const objectUrl = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = objectUrl;
  link.download = fileName;
  link.click();
  URL.revokeObjectURL(objectUrl);
}
