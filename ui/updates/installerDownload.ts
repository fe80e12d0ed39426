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

/** A transfer slower than this many bytes in this window has stalled, as in the back end. */
export const STALL_WINDOW_MS = 30_000;
export const STALL_MIN_BYTES = 1024;

/**
 * The most a download in the page may hold, as in the back end: the whole
 * file stays in memory until it is handed to the browser.
 */
export const MAX_INSTALLER_BYTES = 512 * 1024 * 1024;
const TOO_LARGE = 'Download failed: the file is larger than 512 MiB';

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

/** Fails the transfer when fewer than STALL_MIN_BYTES arrive in a whole window. */
function stallWatch(abort: (reason: Error) => void) {
  let bytesSinceMark = 0;
  let timer: ReturnType<typeof setTimeout>;
  const arm = () => {
    bytesSinceMark = 0;
    timer = setTimeout(
      () => abort(new Error('Download failed: the transfer stalled: less than 1 KiB arrived in 30 seconds')),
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
  let stopped: Error | null = null;
  /** Ends the transfer for `reason`, which the download then fails with. */
  const stop = (reason: Error): Error => {
    stopped = reason;
    controller.abort(reason);
    return reason;
  };
  const watch = stallWatch(stop);
  const chunks: Uint8Array<ArrayBuffer>[] = [];
  let loaded = 0;
  try {
    const response = await fetch(url, { signal: controller.signal });
    if (!response.ok) throw new Error(`Download failed (${response.status})`);
    const total = Number(response.headers.get('Content-Length') ?? 0) || 0;
    if (total > MAX_INSTALLER_BYTES) throw stop(new Error(TOO_LARGE));
    if (!response.body) {
      watch.stop();
      await openExternalUrl(url);
      return;
    }
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (loaded + value.byteLength > MAX_INSTALLER_BYTES) throw stop(new Error(TOO_LARGE));
      chunks.push(value);
      loaded += value.byteLength;
      watch.received(value.byteLength);
      onProgress?.({ loaded, total, percent: percentOf(loaded, total) });
    }
  } catch (failure) {
    throw stopped ?? failure;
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
