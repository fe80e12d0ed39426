import { invoke } from './core';

/** The text on the desktop's clipboard ("" when it holds none), read by the shell. */
export function readText(): Promise<string> {
  return invoke<string>('plugin:clipboard|read_text');
}
