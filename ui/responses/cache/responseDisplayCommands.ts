/**
 * The back end's response-display store commands. The mirror calls are not
 * awaited by the cache: a failure is logged and the in-memory entry stays.
 */
import { invoke } from '../../platform';
import type { ResponseDisplayEntry, ResponseDisplayKey, ResponseDisplaySnapshot } from '../types';

export function loadResponseDisplayStore(): Promise<ResponseDisplaySnapshot> {
  return invoke<ResponseDisplaySnapshot>('load_response_display_store_cmd');
}

export function saveResponseDisplayEntry(key: ResponseDisplayKey, entry: ResponseDisplayEntry): Promise<void> {
  return invoke('set_response_display_cmd', { key, entry });
}

export function touchResponseDisplayEntry(key: ResponseDisplayKey): Promise<void> {
  return invoke('touch_response_display_cmd', { key });
}

export function clearResponseDisplayEntry(key: ResponseDisplayKey): Promise<void> {
  return invoke('clear_response_display_cmd', { key });
}

/** What the desktop cache needs of the back end; tests pass their own. */
export interface ResponseDisplayCommands {
  load(): Promise<ResponseDisplaySnapshot>;
  save(key: ResponseDisplayKey, entry: ResponseDisplayEntry): Promise<void>;
  touch(key: ResponseDisplayKey): Promise<void>;
  clear(key: ResponseDisplayKey): Promise<void>;
}

export const backendResponseDisplayCommands: ResponseDisplayCommands = {
  load: loadResponseDisplayStore,
  save: saveResponseDisplayEntry,
  touch: touchResponseDisplayEntry,
  clear: clearResponseDisplayEntry,
};
