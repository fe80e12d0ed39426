import { invoke } from './core';

/** Ends the process with the exit code; the shell lets an exit with a code through. */
export async function exit(code = 0): Promise<void> {
  await invoke('plugin:process|exit', { code });
}

/** Ends the process and starts the executable again. */
export async function relaunch(): Promise<void> {
  await invoke('plugin:process|restart');
}
