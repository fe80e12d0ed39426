import { memo } from 'react';
import { CollectionTree, type CollectionTreeProps, type EntityId } from '../../workspaces';
import { TreeSkeleton } from './skeletons';
import { useStableHandlers } from './useStableHandlers';
import type { WorkspacePageState } from './useWorkspacePageState';

// Memoised with stable callbacks: edits in the request editor re-render the
// page, never the tree. `isSavingFolderOrder` changes only with a saving mark.
const MemoTree = memo(function WorkspaceTree(props: CollectionTreeProps) {
  return <CollectionTree {...props} />;
});

const treeLoading = <TreeSkeleton />;

/** The sidebar's tree, wired to the tabs controller and the tree actions. */
export function WorkspaceSidebar({ state }: { state: WorkspacePageState }) {
  const { data, tabs, tree } = state;
  const handlers = useStableHandlers({
    onToggle: tabs.onToggle,
    onSelectProject: tabs.onSelectProject,
    onSelectFolder: tabs.onSelectFolder,
    onSelectRequest: ({ requestId, folderId }: { requestId: EntityId; folderId: EntityId }) =>
      tabs.onSelectRequest(requestId, folderId),
    onOpenExample: ({ exampleId, requestId, folderId }: { exampleId: EntityId; requestId: EntityId; folderId: EntityId }) =>
      tabs.onOpenExample(exampleId, requestId, folderId),
    onAddProject: tree.handleAddProject,
    onRenameProject: tree.handleRenameProject,
    onRenameFolder: tree.handleRenameFolder,
    onRenameRequest: tree.handleRenameRequest,
    onRenameExample: tree.handleRenameExample,
    onMoveTreeItem: tree.handleMoveTreeItem,
    onReorderRequests: tree.handleReorderRequests,
    onTreeAction: tree.handleTreeAction,
    onCopySelection: tree.handleCopySelection,
    onPasteSelection: tree.handlePasteSelection,
    onQueueDelete: tree.setTreeDeleteIntent,
  });
  return (
    <MemoTree
      // One tree per workspace: its search text and drag state never carry over into another.
      key={data.activeId ?? 'none'}
      workspace={data.workspace}
      expanded={tabs.expanded}
      selection={tabs.selection}
      isLoading={data.isWorkspaceDetailLoading}
      isError={data.isError}
      canReorder={data.canReorderTree}
      canPaste={tree.canPasteTree}
      isSavingFolderOrder={data.isSavingFolder}
      loadingFallback={treeLoading}
      {...handlers}
    />
  );
}
