/** The tree's keys on the window: F2 renames, Mod+C copies, Mod+V pastes, Delete asks to delete. */
import { useEffect } from 'react';
import { isCopyShortcut, isDeleteShortcut, isEditableOrDialogTarget, isPasteShortcut } from '../../kit';
import type { Workspace } from '../service/records';
import { deleteTargetFromSelection, treeItemKeyOf, type TreeSelection } from './model/treeLookups';
import { dispatchTreeRename } from './treeRenameEvent';
import type { CollectionTreeCallbacks } from './treeContext';

export interface TreeKeyContext {
  workspace: Workspace | null;
  selection: TreeSelection | null;
  canPaste: boolean;
  callbacks: CollectionTreeCallbacks;
}

function hasTextSelection(): boolean {
  const selection = typeof window.getSelection === 'function' ? window.getSelection() : null;
  return selection !== null && selection.rangeCount > 0 && !selection.isCollapsed;
}

export function handleTreeKey(event: KeyboardEvent, context: TreeKeyContext): void {
  if (isEditableOrDialogTarget(event.target)) return;
  const { workspace, selection, callbacks } = context;
  if (event.key === 'F2') {
    const key = treeItemKeyOf(selection);
    if (!key) return;
    event.preventDefault();
    dispatchTreeRename(key);
  } else if (isCopyShortcut(event)) {
    // Text the member selected on the page (a response, a header) is copied as text.
    if (hasTextSelection()) return;
    if (callbacks.onCopySelection?.()) event.preventDefault();
  } else if (isPasteShortcut(event)) {
    if (context.canPaste && callbacks.onPasteSelection?.()) event.preventDefault();
  } else if (isDeleteShortcut(event)) {
    if (!workspace || !selection) return;
    const target = deleteTargetFromSelection(workspace, selection);
    if (!target) return;
    event.preventDefault();
    callbacks.onQueueDelete?.(target);
  }
}

export function useTreeKeyboard(context: { readonly current: TreeKeyContext }): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => handleTreeKey(event, context.current);
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [context]);
}
