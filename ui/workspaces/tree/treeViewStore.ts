/**
 * The tree's view state that many rows read: selection, rename, drag marks
 * and saving marks. Rows subscribe to the one number of flags
 * that concerns them, so a change redraws only the rows whose flags moved,
 * not the whole tree.
 */
import { createContext, useContext, useSyncExternalStore } from 'react';
import type { EntityId } from '../service/records';

export interface TreeViewState {
  selectionKey: string | null;
  renamingKey: string | null;
  /** Item key of the row being dragged. */
  dragKey: string | null;
  /** Drop key of the row marked as an allowed drop. */
  dropOverKey: string | null;
  isSavingFolderOrder: (folderId: EntityId) => boolean;
}

export const ROW_SELECTED = 2;
export const ROW_DRAGGING = 4;
export const ROW_DROP_OVER = 8;
export const ROW_RENAMING = 16;
export const ROW_SAVING = 32;

export interface RowKeys {
  itemKey: string;
  dropKey?: string;
  /** A request row's folder, for the saving mark. */
  savingFolderId?: EntityId;
}

export function rowFlags(state: TreeViewState, keys: RowKeys): number {
  let flags = 0;
  if (state.selectionKey === keys.itemKey) flags |= ROW_SELECTED;
  if (state.dragKey === keys.itemKey) flags |= ROW_DRAGGING;
  if (keys.dropKey && state.dropOverKey === keys.dropKey) flags |= ROW_DROP_OVER;
  if (state.renamingKey === keys.itemKey) flags |= ROW_RENAMING;
  if (keys.savingFolderId !== undefined && state.isSavingFolderOrder(keys.savingFolderId)) flags |= ROW_SAVING;
  return flags;
}

export class TreeViewStore {
  private listeners = new Set<() => void>();

  constructor(public state: TreeViewState) {}

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  update(change: Partial<TreeViewState>): void {
    const keys = Object.keys(change) as (keyof TreeViewState)[];
    if (keys.every((key) => this.state[key] === change[key])) return;
    this.state = { ...this.state, ...change };
    for (const listener of this.listeners) listener();
  }
}

export const TreeViewStoreContext = createContext<TreeViewStore | null>(null);

export function useTreeViewStore(): TreeViewStore {
  const store = useContext(TreeViewStoreContext);
  if (!store) throw new Error('Tree rows must be rendered inside CollectionTree');
  return store;
}

export function useRowFlags(keys: RowKeys): number {
  const store = useTreeViewStore();
  return useSyncExternalStore(store.subscribe, () => rowFlags(store.state, keys));
}
