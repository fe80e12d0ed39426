import { invoke } from './core';

/**
 * The base directories the shell resolves, by the names it accepts:
 * the home directory, the XDG Downloads, Documents and Desktop folders,
 * the application data directory (both names lead to the same place on
 * Linux) and the temporary directory. Names are matched exactly.
 */
export const BaseDirectory = {
  Home: 'home',
  Download: 'download',
  Document: 'document',
  Desktop: 'desktop',
  AppData: 'appData',
  AppLocalData: 'appLocalData',
  Temp: 'temp',
} as const;

export type BaseDirectory = (typeof BaseDirectory)[keyof typeof BaseDirectory];

/**
 * The directory's absolute path, joined with `path` when given (which must be
 * relative). Rejects when the desktop names no such directory, e.g. a
 * Downloads folder that the user directories do not configure.
 */
export function resolveDirectory(directory: BaseDirectory, path?: string): Promise<string> {
  return invoke<string>('plugin:path|resolve_directory', { directory, path: path ?? null });
}

/** The user's Downloads directory. */
export function downloadDir(): Promise<string> {
  return resolveDirectory(BaseDirectory.Download);
}

/**
 * Joins path parts with "/": an absolute part starts over, empty parts are
 * skipped, and ".." is kept as written.
 */
export function join(...paths: string[]): Promise<string> {
  return invoke<string>('plugin:path|join', { paths });
}

/** The directory part of a path ("/a/b.txt" → "/a"); rejects for "/" or a bare name. */
export function dirname(path: string): Promise<string> {
  return invoke<string>('plugin:path|dirname', { path });
}
