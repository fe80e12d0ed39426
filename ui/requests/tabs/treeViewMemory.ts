/**
 * The tree's open folders and selection of each workspace, kept while the
 * page lives. The workspace page's view goes away when another page (the
 * documentation generator) takes the window, and the tree must come back as
 * the member left it.
 */
import type { TreeId, TreeSelection } from './tabTypes';

export interface TreeView {
  selection: TreeSelection | null;
  expanded: Record<string, boolean>;
}

export class TreeViewMemory {
  private readonly views = new Map<string, TreeView>();

  remember(workspaceId: TreeId, view: TreeView): void {
    this.views.set(String(workspaceId), view);
  }

  recall(workspaceId: TreeId): TreeView | undefined {
    return this.views.get(String(workspaceId));
  }

  /** Another member's tree must not come back as theirs. */
  forgetAll(): void {
    this.views.clear();
  }
}

export const treeViewMemory = new TreeViewMemory();
