/** The tree's context-menu items by target type, in the order they are shown. */
import { deleteKeyLabel, joinShortcutKeys, modifierKeyLabel, type ContextMenuItem } from '../../kit';
import type { TreeActionTarget } from './model/treeLookups';

export type TreeActionKey =
  | 'new-project'
  | 'new-folder'
  | 'new-request'
  | 'new-example'
  | 'import-collection'
  | 'export-project'
  | 'rename'
  | 'duplicate'
  | 'copy'
  | 'paste'
  | 'delete';

const ACTIONS_BY_TYPE: Record<TreeActionTarget['type'], readonly TreeActionKey[]> = {
  workspace: ['new-project', 'import-collection', 'new-folder', 'new-request', 'paste'],
  project: ['new-folder', 'new-request', 'paste', 'export-project', 'rename', 'delete'],
  folder: ['new-folder', 'new-request', 'new-example', 'copy', 'paste', 'rename', 'delete'],
  request: ['new-example', 'copy', 'rename', 'duplicate', 'delete'],
  example: ['rename', 'duplicate', 'delete'],
};

function itemOf(key: TreeActionKey): ContextMenuItem {
  const mod = modifierKeyLabel();
  switch (key) {
    case 'new-project':
      return { key, label: 'New Project', shortcut: joinShortcutKeys([mod, 'Shift', 'P']) };
    case 'new-folder':
      return { key, label: 'New Folder', shortcut: joinShortcutKeys([mod, 'Shift', 'F']) };
    case 'new-request':
      return { key, label: 'New Request', shortcut: joinShortcutKeys([mod, 'N']) };
    case 'new-example':
      return { key, label: 'New Example', shortcut: joinShortcutKeys([mod, 'Shift', 'E']) };
    case 'import-collection':
      return { key, label: 'Import collection…' };
    case 'export-project':
      return { key, label: 'Export project' };
    case 'rename':
      return { key, label: 'Rename', shortcut: 'F2' };
    case 'duplicate':
      return { key, label: 'Duplicate', shortcut: joinShortcutKeys([mod, 'D']) };
    case 'copy':
      return { key, label: 'Copy' };
    case 'paste':
      return { key, label: 'Paste' };
    case 'delete':
      return { key, label: 'Delete', shortcut: deleteKeyLabel(), danger: true };
  }
}

export function treeActionItems(target: TreeActionTarget, canPaste: boolean): ContextMenuItem[] {
  return ACTIONS_BY_TYPE[target.type].filter((key) => key !== 'paste' || canPaste).map(itemOf);
}
