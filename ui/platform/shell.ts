import { invoke } from './core';

/** Opens a URL (http, https, mailto or tel) with the desktop's default handler. */
export async function open(url: string): Promise<void> {
  await invoke('plugin:shell|open', { path: url });
}
