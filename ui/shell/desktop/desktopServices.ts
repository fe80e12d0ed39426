import { invoke } from '../../platform/core';

/**
 * The few desktop services the shell's helpers call, each one named platform
 * command. Kept in one place so the helpers read as their algorithms and
 * tests can stand in for the desktop.
 */
export const desktopServices = {
  openUrlInShell: (url: string) => invoke<void>('plugin:shell|open', { path: url }),
  setWindowFocusable: (focusable: boolean) => invoke<void>('plugin:window|set_focusable', { focusable }),
  revealItemInDir: (path: string) => invoke<void>('plugin:opener|reveal_item_in_dir', { path }),
  openPath: (path: string) => invoke<void>('plugin:opener|open_path', { path }),
  dirname: (path: string) => invoke<string>('plugin:path|dirname', { path }),
  saveDialog: (options: { defaultPath: string; filters: { name: string; extensions: string[] }[] }) =>
    invoke<string | null>('plugin:dialog|save', { options }),
  writeTextFile: (path: string, contents: string) => invoke<void>('plugin:fs|write_text_file', { path, contents }),
};
