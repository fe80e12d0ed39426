import { invoke } from './core';

/**
 * Reads a whole file as text (bytes that are not UTF-8 read as U+FFFD).
 * Only paths inside the read scope are allowed; others reject with
 * "forbidden path: " and the path.
 */
export function readTextFile(path: string): Promise<string> {
  return invoke<string>('plugin:fs|read_text_file', { path });
}

/**
 * Replaces a file's content with the text, atomically. Only paths inside
 * the write scope are allowed (not the temporary directory); others reject
 * with "forbidden path: " and the path. A write the system refuses rejects
 * with "failed to write <path>: " and the system's reason.
 */
export async function writeTextFile(path: string, contents: string): Promise<void> {
  await invoke('plugin:fs|write_text_file', { path, contents });
}
