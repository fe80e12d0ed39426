/**
 * Drop targets are marked in the DOM by `data-tree-drop` with a text key,
 * read back into a selection-shaped target while dragging.
 */
import { toNumber, type EntityId } from '../service/records';
import type { TreeSelection } from './model/treeLookups';

export type DropTarget = Extract<TreeSelection, { kind: 'project' | 'folder' | 'request' }>;

export const DROP_ATTRIBUTE = 'data-tree-drop';

export function dropTargetKey(target: DropTarget): string {
  switch (target.kind) {
    case 'project':
      return `project:${target.projectId}`;
    case 'folder':
      return `folder:${target.folderId}`;
    case 'request':
      return `request:${target.requestId}:${target.folderId}`;
  }
}

function idOf(text: string | undefined): EntityId | null {
  const id = toNumber(text);
  return id === undefined ? null : id;
}

export function readDropTargetKey(key: string | null | undefined): DropTarget | null {
  const [kind, first, second, ...rest] = (key ?? '').split(':');
  if (rest.length > 0) return null;
  const id = idOf(first);
  if (id === null) return null;
  if (kind === 'project' && second === undefined) return { kind: 'project', projectId: id };
  if (kind === 'folder' && second === undefined) return { kind: 'folder', folderId: id };
  const folderId = idOf(second);
  if (kind === 'request' && folderId !== null) return { kind: 'request', requestId: id, folderId };
  return null;
}

/** The drop target under a window point: the topmost element inside a marked one. */
export function dropTargetAt(x: number, y: number): DropTarget | null {
  if (typeof document.elementsFromPoint !== 'function') return null;
  for (const element of document.elementsFromPoint(x, y)) {
    const marked = element.closest(`[${DROP_ATTRIBUTE}]`);
    if (marked) return readDropTargetKey(marked.getAttribute(DROP_ATTRIBUTE));
  }
  return null;
}
