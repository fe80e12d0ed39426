import { invoke } from './core';

/** The installed application's version, as the built-in configuration states it ("1.0.3"). */
export function getVersion(): Promise<string> {
  return invoke<string>('plugin:app|version');
}
