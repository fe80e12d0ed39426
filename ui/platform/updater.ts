import { Channel, invoke } from './core';

/** What the shell's updater says about a newer release on the update feed. */
export interface UpdateRecord {
  /** Handle of the shell's record; download-and-install takes it. */
  rid: number;
  available: true;
  /** The installed version the updater compared with. */
  currentVersion: string;
  version: string;
  date?: string | null;
  body?: string | null;
  /** The feed's manifest as received. */
  rawJson: unknown;
}

/** One event of a download-and-install, in the order the shell sends them. */
export type DownloadEvent =
  | { event: 'Started'; data: { contentLength?: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished'; data?: undefined };

/**
 * Asks the shell's updater for a newer release: null when the feed offers
 * none. Rejects with the updater's text.
 */
export async function check(): Promise<UpdateRecord | null> {
  const record = await invoke<UpdateRecord | null>('plugin:updater|check');
  return record && record.available ? record : null;
}

/**
 * Downloads the release of the record, has the shell verify its signature and
 * installs it. "Finished" arrives only after the signature checked; the call
 * resolves once the new version is in place and rejects with the updater's text.
 */
export async function downloadAndInstall(rid: number, onEvent: (event: DownloadEvent) => void): Promise<void> {
  const channel = new Channel<DownloadEvent>(onEvent);
  try {
    await invoke('plugin:updater|download_and_install', { rid, onEvent: channel });
  } finally {
    channel.close();
  }
}

/** Releases the shell's record behind a handle; a release that fails is of no consequence. */
export async function close(rid: number): Promise<void> {
  await invoke('plugin:resources|close', { rid }).catch(() => {});
}
