/**
 * The tree as the list of rows it shows, in order, given the expansion.
 * The sidebar draws only the rows in view, so the cost of a change is the
 * cost of this walk (linear, no drawing) plus a screenful of rows.
 */
import type { EntityId, ExampleRecord, Folder, Project, RequestRecord, Workspace } from '../service/records';
import { projectAccentColor } from './projectColor';

export type FlatRow =
  | { type: 'project'; key: string; depth: 0; project: Project; expanded: boolean; accent: string }
  | { type: 'folder'; key: string; depth: number; folder: Folder; expanded: boolean; accent: string }
  | {
      type: 'request';
      key: string;
      depth: number;
      request: RequestRecord;
      folderId: EntityId;
      siblingCount: number;
      expanded: boolean;
    }
  | {
      type: 'example';
      key: string;
      depth: number;
      example: ExampleRecord;
      requestId: EntityId;
      requestMethod: unknown;
      folderId: EntityId;
    }
  | { type: 'placeholder'; key: string; depth: number; text: string };

export interface FlattenOptions {
  expanded: Readonly<Record<string, boolean | undefined>>;
  /** While searching, every project and folder shows expanded. */
  filtering: boolean;
}

export function flattenTree(tree: Workspace, { expanded, filtering }: FlattenOptions): FlatRow[] {
  const rows: FlatRow[] = [];
  const isOpen = (key: string) => filtering || Boolean(expanded[key]);

  const addFolder = (folder: Folder, depth: number, accent: string) => {
    const key = `folder:${folder.id}`;
    const open = isOpen(key);
    rows.push({ type: 'folder', key, depth, folder, expanded: open, accent });
    if (!open) return;
    if (folder.children.length === 0 && folder.requests.length === 0) {
      rows.push({ type: 'placeholder', key: `${key}:empty`, depth: depth + 1, text: 'empty folder' });
      return;
    }
    for (const child of folder.children) addFolder(child, depth + 1, accent);
    for (const request of folder.requests) {
      const requestKey = `req:${request.id}`;
      const showExamples = request.examples.length > 0 && Boolean(expanded[requestKey]);
      rows.push({
        type: 'request',
        key: `request:${request.id}`,
        depth: depth + 1,
        request,
        folderId: folder.id,
        siblingCount: folder.requests.length,
        expanded: showExamples,
      });
      if (!showExamples) continue;
      for (const example of request.examples) {
        rows.push({
          type: 'example',
          key: `example:${example.id}`,
          depth: depth + 2,
          example,
          requestId: request.id,
          requestMethod: request.method,
          folderId: folder.id,
        });
      }
    }
  };

  for (const project of tree.projects) {
    const key = `project:${project.id}`;
    const open = isOpen(key);
    const accent = projectAccentColor(project.color);
    rows.push({ type: 'project', key, depth: 0, project, expanded: open, accent });
    if (!open) continue;
    if (project.folders.length === 0) rows.push({ type: 'placeholder', key: `${key}:empty`, depth: 1, text: 'no folders yet' });
    for (const folder of project.folders) addFolder(folder, 1, accent);
  }
  return rows;
}
