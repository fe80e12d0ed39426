import { save } from '../../platform/dialog';
import { writeTextFile } from '../../platform/fs';
import { openPath, revealItemInDir } from '../../platform/opener';
import { dirname } from '../../platform/path';
import { getCurrentWindow } from '../../platform/window';

/**
 * The desktop services the shell's helpers call, gathered in one object so
 * the helpers read as their algorithms and tests can stand in for the desktop.
 */
export const desktopServices = {
  openUrlInShell: async (url: string) => {
    // Loaded on first use: only the desktop needs it.
    const { open } = await import('../../platform/shell');
    await open(url);
  },
  setWindowFocusable: (focusable: boolean) => getCurrentWindow().setFocusable(focusable),
  revealItemInDir,
  openPath,
  dirname,
  saveDialog: save,
  writeTextFile,
};
