import { invoke } from './core';

/** Opens an http, https, mailto or tel URL with the desktop's default handler. */
export async function openUrl(url: string): Promise<void> {
  await invoke('plugin:opener|open_url', { url });
}

/** Opens an existing file or folder (within the open scope) with its default handler. */
export async function openPath(path: string): Promise<void> {
  await invoke('plugin:opener|open_path', { path });
}

/** Shows the item selected in its folder in the file manager (or opens the folder). */
export async function revealItemInDir(path: string): Promise<void> {
  await invoke('plugin:opener|reveal_item_in_dir', { path });
}
