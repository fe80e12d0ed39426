import type { MouseEvent, ReactNode } from 'react';
import { isEditableOrDialogTarget } from '../shortcuts/shortcuts';
import type { ContextMenuAction, ContextMenuItem } from './contextMenuModel';
import { useAppContextMenu } from './useAppContextMenu';

export interface ContextMenuTriggerProps {
  children?: ReactNode;
  items: ContextMenuItem[];
  onAction: ContextMenuAction;
}

/**
 * Opens the app's menu on a right-click inside its children. Text fields,
 * the code editor and dialogs keep the web view's own menu.
 */
export function ContextMenuTrigger({ children, items, onAction }: ContextMenuTriggerProps) {
  const { openAt } = useAppContextMenu();
  if (items.length === 0) return <>{children}</>;

  const onContextMenu = (event: MouseEvent<HTMLDivElement>) => {
    if (isEditableOrDialogTarget(event.target)) return;
    event.preventDefault();
    // The innermost trigger wins; outer ones must not reopen over it.
    event.stopPropagation();
    openAt(event.clientX, event.clientY, items, onAction);
  };

  return (
    <div style={{ display: 'contents' }} onContextMenu={onContextMenu}>
      {children}
    </div>
  );
}
