import { invoke } from './core';

/** Files the dialog offers: `extensions` without the dot ("json"), matched in any letter case. */
export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  /** Dialog title; the shell's default when absent. */
  title?: string;
  filters?: DialogFilter[];
  /** A folder to start in, or a file to select. */
  defaultPath?: string;
  multiple?: boolean;
  /** Pick folders instead of files. */
  directory?: boolean;
}

export interface SaveDialogOptions {
  title?: string;
  filters?: DialogFilter[];
  /** A folder to start in, a file name to propose, or both as a full path. */
  defaultPath?: string;
}

/** Asks for files or folders: one path, a list with `multiple`, or null when cancelled. */
export function open(options: OpenDialogOptions & { multiple: true }): Promise<string[] | null>;
export function open(options?: OpenDialogOptions & { multiple?: false }): Promise<string | null>;
export function open(options?: OpenDialogOptions): Promise<string | string[] | null>;
export function open(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return invoke<string | string[] | null>('plugin:dialog|open', { options });
}

/** Asks where to save: the chosen path exactly as picked, or null when cancelled. */
export function save(options: SaveDialogOptions = {}): Promise<string | null> {
  return invoke<string | null>('plugin:dialog|save', { options });
}
