import { nameText, type Workspace } from '../service/records';
import { findRequestWithFolder } from './model/treeLookups';
import type { NamePromptConfig, NamePromptTarget } from './treeActionTypes';

/** The texts of the name prompt for a target. */
export function namePromptConfig(target: NamePromptTarget | null, tree: Workspace | null): NamePromptConfig | null {
  if (!target) return null;
  switch (target.kind) {
    case 'project':
      return {
        title: 'New project',
        description: 'Pick a recognizable name — you can rename it later anytime.',
        initialValue: 'New Project',
        placeholder: 'Project name',
        submitLabel: 'Create project',
      };
    case 'folder':
      return {
        title: 'New folder',
        description: 'Folders help you group related requests.',
        initialValue: 'New Folder',
        placeholder: 'Folder name',
        submitLabel: 'Create folder',
      };
    case 'childFolder':
      return {
        title: 'New sub-folder',
        description: 'Create a nested folder inside the current folder.',
        initialValue: 'New Folder',
        placeholder: 'Sub-folder name',
        submitLabel: 'Create folder',
      };
    case 'example':
      return {
        title: 'Save as Example',
        description: 'Enter a name for this example response.',
        initialValue: 'Success',
        placeholder: 'Example name',
        submitLabel: 'Save example',
      };
    case 'duplicate-request': {
      const found = findRequestWithFolder(tree, target.requestId);
      return {
        title: 'Duplicate request',
        description: 'Choose a name for the duplicated request.',
        initialValue: found ? `${nameText(found.request.name)} (copy)` : 'Request (copy)',
        placeholder: 'Request name',
        submitLabel: 'Duplicate',
      };
    }
    case 'duplicate-example':
      return {
        title: 'Duplicate example',
        description: 'Choose a name for the duplicated example.',
        initialValue: target.initialValue,
        placeholder: 'Example name',
        submitLabel: 'Duplicate',
      };
  }
}
