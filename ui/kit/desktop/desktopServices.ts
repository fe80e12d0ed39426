import { dialog, fs, getCurrentWindow, opener, path, shell } from '../../platform';

const { save } = dialog;
const { writeTextFile } = fs;
const { openPath, revealItemInDir } = opener;
const { dirname } = path;

/**
 * The desktop services the shell's helpers call, gathered in one object so
 * the helpers read as their algorithms and tests can stand in for the desktop.
 */
export const desktopServices = {
  openUrlInShell: (url: string) => shell.open(url),
  setWindowFocusable: (focusable: boolean) => getCurrentWindow().setFocusable(focusable),
  revealItemInDir,
  openPath,
  dirname,
  saveDialog: save,
  writeTextFile,
};
