/**
 * Pointer-driven drag and drop of tree rows. Nothing happens until the
 * pointer has moved 6 px from where it went down (a shorter move is a
 * click); a drop reorders requests of one folder or moves an item where
 * the tree allows it; a cancelled pointer (the system took it) drops
 * nothing.
 */
import { useCallback, useEffect, useRef, type PointerEvent as ReactPointerEvent } from 'react';
import { moveIdInOrder, type Workspace } from '../service/records';
import { canMoveTreeItem, findFolder, isSameFolderReorder, type TreeSelection } from './model/treeLookups';
import { dropTargetAt, dropTargetKey, type DropTarget } from './dropTargets';
import type { CollectionTreeCallbacks, DragPayload } from './treeContext';
import type { TreeViewStore } from './treeViewStore';

export const DRAG_THRESHOLD_PX = 6;
export const DND_BODY_CLASS = 'vq-tree-dnd-active';

export interface DragContext {
  workspace: Workspace | null;
  dragEnabled: boolean;
  reorderEnabled: boolean;
  callbacks: CollectionTreeCallbacks;
}

type DropAction = 'reorder' | 'move' | null;

export function dropActionFor(context: DragContext, payload: TreeSelection, target: TreeSelection | null): DropAction {
  if (!target) return null;
  if (context.reorderEnabled && isSameFolderReorder(payload, target)) return 'reorder';
  return canMoveTreeItem(context.workspace, payload, target) ? 'move' : null;
}

function itemKeyOf(payload: DragPayload): string {
  switch (payload.kind) {
    case 'folder':
      return `folder:${payload.folderId}`;
    case 'request':
      return `request:${payload.requestId}`;
    case 'example':
      return `example:${payload.exampleId}`;
  }
}

function drop(context: DragContext, payload: DragPayload, target: DropTarget | null): void {
  const action = dropActionFor(context, payload, target);
  if (!target || !action) return;
  if (action === 'move') {
    context.callbacks.onMoveTreeItem?.(payload, target);
    return;
  }
  if (payload.kind !== 'request' || target.kind !== 'request') return;
  const folder = findFolder(context.workspace, target.folderId);
  if (!folder) return;
  const ids = moveIdInOrder(folder.requests, payload.requestId, target.requestId);
  if (ids.length >= 2) context.callbacks.onReorderRequests?.(target.folderId, ids);
}

export function useTreeDragAndDrop(store: TreeViewStore, context: { readonly current: DragContext }) {
  const endWatch = useRef<(() => void) | null>(null);
  useEffect(() => () => endWatch.current?.(), []);

  return useCallback(
    (down: ReactPointerEvent, payload: DragPayload) => {
      if (down.button !== 0 || !context.current.dragEnabled) return;
      endWatch.current?.();
      const startX = down.clientX;
      const startY = down.clientY;
      let started = false;

      const onMove = (event: PointerEvent) => {
        if (!started) {
          const dx = event.clientX - startX;
          const dy = event.clientY - startY;
          if (dx * dx + dy * dy < DRAG_THRESHOLD_PX * DRAG_THRESHOLD_PX) return;
          started = true;
          document.body.classList.add(DND_BODY_CLASS);
          store.update({ dragKey: itemKeyOf(payload) });
        }
        event.preventDefault();
        const target = dropTargetAt(event.clientX, event.clientY);
        const allowed = dropActionFor(context.current, payload, target) !== null;
        store.update({ dropOverKey: allowed && target ? dropTargetKey(target) : null });
      };
      const onUp = (event: PointerEvent) => {
        const wasStarted = started;
        cleanup();
        if (wasStarted) drop(context.current, payload, dropTargetAt(event.clientX, event.clientY));
      };
      const cleanup = () => {
        document.removeEventListener('pointermove', onMove);
        document.removeEventListener('pointerup', onUp);
        document.removeEventListener('pointercancel', cleanup);
        document.body.classList.remove(DND_BODY_CLASS);
        store.update({ dragKey: null, dropOverKey: null });
        endWatch.current = null;
      };

      document.addEventListener('pointermove', onMove);
      document.addEventListener('pointerup', onUp);
      document.addEventListener('pointercancel', cleanup);
      endWatch.current = cleanup;
    },
    [store, context],
  );
}
