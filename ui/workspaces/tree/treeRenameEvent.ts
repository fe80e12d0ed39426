/** The window event that starts the inline rename of the row with the given key. */
export const TREE_RENAME_EVENT = 'vorq-tree-rename';

export interface TreeRenameDetail {
  key: string;
}

export function dispatchTreeRename(key: string): void {
  window.dispatchEvent(new CustomEvent<TreeRenameDetail>(TREE_RENAME_EVENT, { detail: { key } }));
}
