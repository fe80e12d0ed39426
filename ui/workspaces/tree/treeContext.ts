/**
 * What every row reaches without props: the callbacks of the tree (read
 * through a reference, so rows never redraw because a callback changed),
 * the drag start and the context menu.
 */
import { createContext, useContext, type MouseEvent, type PointerEvent } from 'react';
import type { EntityId } from '../service/records';
import type { DeleteTarget, TreeActionTarget, TreeSelection } from './model/treeLookups';

export interface CollectionTreeCallbacks {
  onToggle?(key: string): void;
  onSelectProject?(projectId: EntityId): void;
  onSelectFolder?(folderId: EntityId): void;
  onSelectRequest?(target: { requestId: EntityId; folderId: EntityId }): void;
  onOpenExample?(target: { exampleId: EntityId; requestId: EntityId; folderId: EntityId }): void;
  onAddProject?(): void;
  onRenameProject?(projectId: EntityId, name: string): void;
  onRenameFolder?(folderId: EntityId, name: string): void;
  onRenameRequest?(folderId: EntityId, requestId: EntityId, name: string): void;
  onRenameExample?(requestId: EntityId, exampleId: EntityId, name: string): void;
  onMoveTreeItem?(source: TreeSelection, target: TreeSelection): void;
  onReorderRequests?(folderId: EntityId, ids: EntityId[]): void;
  onTreeAction?(action: string, target: TreeActionTarget): void;
  onCopySelection?(): boolean;
  onPasteSelection?(): boolean;
  onQueueDelete?(target: DeleteTarget): void;
}

export type DragPayload = Extract<TreeSelection, { kind: 'folder' | 'request' | 'example' }>;

export interface TreeRowServices {
  callbacks: { readonly current: CollectionTreeCallbacks };
  startDragWatch(event: PointerEvent, payload: DragPayload): void;
  openMenu(event: MouseEvent, target: TreeActionTarget): void;
  startRename(itemKey: string): void;
  endRename(): void;
}

export const TreeRowServicesContext = createContext<TreeRowServices | null>(null);

export function useTreeRowServices(): TreeRowServices {
  const services = useContext(TreeRowServicesContext);
  if (!services) throw new Error('Tree rows must be rendered inside CollectionTree');
  return services;
}

/** Clicks on these parts of a row do not select or open it. */
const PASSIVE_PARTS = '.vq-tree-drag-handle, .vq-tree-row-toolbar, .vq-tree-chevron, input, a';

export function isPassiveClick(event: MouseEvent): boolean {
  return event.target instanceof Element && event.target.closest(PASSIVE_PARTS) !== null;
}
