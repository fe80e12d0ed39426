import { createContext, useContext } from 'react';
import type { ContextMenuAction, ContextMenuItem } from './contextMenuModel';

export interface AppContextMenuApi {
  /** Opens the menu at a window point; an empty list leaves everything as it is. */
  openAt(x: number, y: number, items: ContextMenuItem[], onAction: ContextMenuAction): void;
  close(): void;
}

export const AppContextMenuContext = createContext<AppContextMenuApi | null>(null);

/** The single app-wide context menu, from `AppContextMenuProvider`. */
export function useAppContextMenu(): AppContextMenuApi {
  const api = useContext(AppContextMenuContext);
  if (!api) throw new Error('useAppContextMenu must be used within AppContextMenuProvider');
  return api;
}
