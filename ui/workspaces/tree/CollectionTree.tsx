/**
 * The sidebar of the workspace page: the active workspace's projects,
 * folders, requests and examples as one tree, with search, selection,
 * inline rename, context menus, keys and drag and drop. It changes nothing
 * itself; every act is a callback the page wires to the tabs or the tree
 * actions.
 */
import { ActionIcon, Button, Tooltip } from '@mantine/core';
import { useLayoutEffect, useMemo, useRef, useState, type MouseEvent, type ReactNode } from 'react';
import { isEditableOrDialogTarget, useAppContextMenu } from '../../kit';
import type { EntityId, Workspace } from '../service/records';
import { treeItemKeyOf, type TreeActionTarget, type TreeSelection } from './model/treeLookups';
import './collectionTree.css';
import { filterTree, isFiltering } from './filterTree';
import { treeActionItems } from './treeActionItems';
import { TreeRowServicesContext, type CollectionTreeCallbacks, type TreeRowServices } from './treeContext';
import { PlusIcon, SearchIcon } from './treeIcons';
import { TREE_RENAME_EVENT, type TreeRenameDetail } from './treeRenameEvent';
import { TreeActionsButton } from './TreeRowParts';
import { flattenTree, type FlatRow } from './flattenTree';
import { TreeRow } from './treeRows';
import { scrollRowIntoView, TreeRowsWindow } from './TreeRowsWindow';
import { TreeViewStore, TreeViewStoreContext, type TreeViewState } from './treeViewStore';
import { useTreeDragAndDrop, type DragContext } from './useTreeDragAndDrop';
import { useTreeKeyboard, type TreeKeyContext } from './useTreeKeyboard';

export interface CollectionTreeProps extends CollectionTreeCallbacks {
  workspace: Workspace | null | undefined;
  expanded: Readonly<Record<string, boolean | undefined>>;
  selection: TreeSelection | null | undefined;
  isLoading?: boolean;
  isError?: boolean;
  canReorder?: boolean;
  isSavingFolderOrder?: (folderId: EntityId) => boolean;
  canPaste?: boolean;
  /** Shown in place of the rows while the tree loads. */
  loadingFallback?: ReactNode;
}

const WORKSPACE_TARGET: TreeActionTarget = { type: 'workspace' };
const notSaving = () => false;

function viewState(props: CollectionTreeProps): Pick<TreeViewState, 'selectionKey' | 'isSavingFolderOrder'> {
  return {
    selectionKey: treeItemKeyOf(props.selection),
    isSavingFolderOrder: props.isSavingFolderOrder ?? notSaving,
  };
}

const renderRow = (row: FlatRow) => <TreeRow row={row} />;

export function CollectionTree(props: CollectionTreeProps) {
  const { workspace, isLoading, isError, canPaste = false, loadingFallback } = props;
  const [search, setSearch] = useState('');
  const [store] = useState(
    () => new TreeViewStore({ ...viewState(props), renamingKey: null, dragKey: null, dropOverKey: null }),
  );
  const scroller = useRef<HTMLDivElement>(null);
  // Drag and drop, reordering included, only over the unfiltered tree.
  const dragEnabled = Boolean(workspace) && search === '';
  const reorderEnabled = dragEnabled && props.canReorder !== false;
  const menu = useAppContextMenu();

  const latest = useRef(props);
  const dragContext = useRef<DragContext>({ workspace: null, dragEnabled: false, reorderEnabled: false, callbacks: props });
  const keyContext = useRef<TreeKeyContext>({ workspace: null, selection: null, canPaste, callbacks: props });
  useLayoutEffect(() => {
    latest.current = props;
    store.update(viewState(props));
    dragContext.current = { workspace: workspace ?? null, dragEnabled, reorderEnabled, callbacks: props };
    keyContext.current = { workspace: workspace ?? null, selection: props.selection ?? null, canPaste, callbacks: props };
  });

  // Flat row keys are the items' keys, so the row being renamed can be scrolled to.
  const rowsRef = useRef<FlatRow[]>([]);
  const revealRow = (key: string) => {
    const index = rowsRef.current.findIndex((row) => row.key === key);
    if (index >= 0 && scroller.current) scrollRowIntoView(scroller.current, index);
  };

  useLayoutEffect(() => {
    const onRename = (event: Event) => {
      const key = (event as CustomEvent<TreeRenameDetail>).detail?.key;
      if (typeof key !== 'string') return;
      store.update({ renamingKey: key });
      revealRow(key);
    };
    window.addEventListener(TREE_RENAME_EVENT, onRename);
    return () => window.removeEventListener(TREE_RENAME_EVENT, onRename);
  }, [store]);

  useTreeKeyboard(keyContext);
  const startDragWatch = useTreeDragAndDrop(store, dragContext);

  const services = useMemo<TreeRowServices>(
    () => ({
      callbacks: latest,
      startDragWatch,
      openMenu(event: MouseEvent, target: TreeActionTarget) {
        if (event.type === 'contextmenu' && isEditableOrDialogTarget(event.target)) return;
        event.preventDefault();
        event.stopPropagation();
        const items = treeActionItems(target, latest.current.canPaste ?? false);
        menu.openAt(event.clientX, event.clientY, items, (key) => latest.current.onTreeAction?.(key, target));
      },
      startRename: (itemKey: string) => store.update({ renamingKey: itemKey }),
      endRename: () => store.update({ renamingKey: null }),
    }),
    [menu, startDragWatch, store],
  );

  const shown = useMemo(() => (workspace ? filterTree(workspace, search) : null), [workspace, search]);
  const filtering = isFiltering(search);
  const rows = useMemo(
    () => (shown ? flattenTree(shown, { expanded: props.expanded, filtering }) : []),
    [shown, props.expanded, filtering],
  );
  const workspaceName = workspace?.name ?? '';

  useLayoutEffect(() => {
    rowsRef.current = rows;
  }, [rows]);

  let body: ReactNode;
  if (isLoading) {
    body = loadingFallback ?? null;
  } else if (isError) {
    body = <p className="vq-tree-message vq-tree-error">Failed to load workspace.</p>;
  } else if (shown && shown.projects.length === 0) {
    body =
      search.length > 0 ? (
        <p className="vq-tree-message">No matches in this workspace.</p>
      ) : (
        <div className="vq-tree-message">
          <p>No projects yet.</p>
          <Button size="xs" onClick={() => latest.current.onAddProject?.()}>
            Create your first project
          </Button>
        </div>
      );
  } else if (shown) {
    body = (
      <div role="tree" aria-label="Collection" className="vq-tree-rows">
        <TreeRowsWindow rows={rows} scroller={scroller} renderRow={renderRow} />
      </div>
    );
  } else {
    body = (
      <p className="vq-tree-message">
        No workspace selected.
        <br />
        Create or pick a workspace from the top bar.
      </p>
    );
  }

  return (
    <TreeViewStoreContext.Provider value={store}>
      <TreeRowServicesContext.Provider value={services}>
        <div className="vq-tree" data-reorder={reorderEnabled ? undefined : 'off'}>
          <div className="vq-tree-header" onContextMenu={(event) => services.openMenu(event, WORKSPACE_TARGET)}>
            <div className="vq-tree-header-text">
              <span className="vq-tree-header-label">Workspace</span>
              <span className="vq-tree-header-name" title={workspaceName}>
                {workspace ? workspaceName : '—'}
              </span>
            </div>
            <TreeActionsButton target={WORKSPACE_TARGET} />
            <Tooltip label="New project" openDelay={500}>
              <ActionIcon
                variant="subtle"
                size="sm"
                aria-label="New project"
                data-tour="new-project-btn"
                disabled={!workspace}
                onClick={() => latest.current.onAddProject?.()}
              >
                <PlusIcon size={14} />
              </ActionIcon>
            </Tooltip>
          </div>
          <label className="vq-tree-search">
            <SearchIcon size={13} />
            <input
              className="vq-input"
              type="search"
              placeholder="Search collection..."
              aria-label="Search collection"
              value={search}
              onChange={(event) => setSearch(event.target.value)}
            />
          </label>
          <div className="vq-tree-body" ref={scroller}>
            {body}
          </div>
          <div className="vq-tree-footer">
            <span>VORQ Team</span>
            <span>v1.0</span>
          </div>
        </div>
      </TreeRowServicesContext.Provider>
    </TreeViewStoreContext.Provider>
  );
}
