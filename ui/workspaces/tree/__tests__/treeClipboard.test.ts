import { describe, expect, it, vi } from 'vitest';
import { sampleTree } from '../../testing/fixtures';
import {
  clipboardEntryForFolder,
  clipboardEntryForRequest,
  defaultProjectColor,
  getTreeClipboard,
  pasteTreeClipboard,
  requireCreatedId,
  setTreeClipboard,
  subscribeTreeClipboard,
  type PasteOperations,
  type PasteTarget,
  type TreeClipboardEntry,
} from '../treeClipboard';

function recordingOperations() {
  const calls: unknown[][] = [];
  let next = 900;
  const record =
    (name: string, answer?: () => unknown) =>
    async (...args: unknown[]) => {
      calls.push([name, ...args]);
      return answer ? answer() : next++;
    };
  const operations: PasteOperations = {
    createProject: record('createProject') as PasteOperations['createProject'],
    duplicateRootFolder: record('duplicateRootFolder') as PasteOperations['duplicateRootFolder'],
    duplicateChildFolder: record('duplicateChildFolder') as PasteOperations['duplicateChildFolder'],
    duplicateRequest: record('duplicateRequest') as PasteOperations['duplicateRequest'],
    moveRootFolder: record('moveRootFolder', () => ({})),
    moveChildFolder: record('moveChildFolder', () => ({})),
  };
  return { operations, calls };
}

// Sample tree: project 1 has root folders 10 (children 11 > 12) and 20; project 2 has root folder 30.
const rootFolder10 = clipboardEntryForFolder(sampleTree(), 10)!;
const nestedFolder11 = clipboardEntryForFolder(sampleTree(), 11)!;

describe('pasteTreeClipboard', () => {
  it.each<[string, TreeClipboardEntry, PasteTarget, unknown[][]]>([
    [
      'a request into a folder',
      { kind: 'request', sourceFolderId: 10, requestId: 100 },
      { kind: 'folder', folderId: 30 },
      [['duplicateRequest', 10, 100, { folder_id: 30 }]],
    ],
    [
      'a folder into another folder of its project: one duplicate, no move',
      rootFolder10,
      { kind: 'folder', folderId: 20 },
      [['duplicateRootFolder', 1, 10, { parent_id: 20 }]],
    ],
    [
      'a folder into its own sub-folder',
      rootFolder10,
      { kind: 'folder', folderId: 12 },
      [['duplicateRootFolder', 1, 10, { parent_id: 12 }]],
    ],
    [
      'a folder onto its own project',
      nestedFolder11,
      { kind: 'project', projectId: 1 },
      [['duplicateChildFolder', 10, 11, { parent_id: null }]],
    ],
    [
      'a root folder into a folder of another project: copied beside itself, then the copy moved',
      rootFolder10,
      { kind: 'folder', folderId: 30 },
      [
        ['duplicateRootFolder', 1, 10, { parent_id: null }],
        ['moveRootFolder', 1, 900, { parent_id: 30, project_id: 2 }],
      ],
    ],
    [
      'a nested folder onto another project: the copy is addressed through the same parent',
      nestedFolder11,
      { kind: 'project', projectId: 2 },
      [
        ['duplicateChildFolder', 10, 11, { parent_id: 10 }],
        ['moveChildFolder', 10, 900, { parent_id: null, project_id: 2 }],
      ],
    ],
    [
      'a folder onto the workspace: a new project named after it receives the copy',
      rootFolder10,
      { kind: 'workspace' },
      [
        ['createProject', 'Users', '#123456'],
        ['duplicateRootFolder', 1, 10, { parent_id: null }],
        ['moveRootFolder', 1, 901, { parent_id: null, project_id: 900 }],
      ],
    ],
  ])('%s', async (_case, entry, target, expected) => {
    const { operations, calls } = recordingOperations();
    await pasteTreeClipboard(entry, target, sampleTree(), operations, () => '#123456');
    expect(calls).toEqual(expected);
  });

  it.each<[string, PasteTarget]>([
    ['a project', { kind: 'project', projectId: 1 }],
    ['the workspace', { kind: 'workspace' }],
  ])('refuses a request pasted onto %s', async (_case, target) => {
    const { operations, calls } = recordingOperations();
    await expect(
      pasteTreeClipboard({ kind: 'request', sourceFolderId: 10, requestId: 100 }, target, sampleTree(), operations),
    ).rejects.toThrow('Select a folder to paste a request.');
    expect(calls).toEqual([]);
  });

  it('stops at the first failing step', async () => {
    const { operations, calls } = recordingOperations();
    operations.duplicateRootFolder = vi.fn(async () => {
      throw new Error('No such folder.');
    });
    await expect(pasteTreeClipboard(rootFolder10, { kind: 'project', projectId: 2 }, sampleTree(), operations)).rejects.toThrow(
      'No such folder.',
    );
    expect(calls).toEqual([]);
  });

  it('names the new project "Pasted folder" when the copied folder is gone', async () => {
    const { operations, calls } = recordingOperations();
    const gone: TreeClipboardEntry = { kind: 'folder', folderId: 77, parent: { kind: 'project', projectId: 1 } };
    await pasteTreeClipboard(gone, { kind: 'workspace' }, sampleTree(), operations, () => '#1');
    expect(calls[0]).toEqual(['createProject', 'Pasted folder', '#1']);
  });
});

describe('clipboard entries', () => {
  it('reads entries from the tree', () => {
    const tree = sampleTree();
    expect(clipboardEntryForRequest(tree, '120')).toEqual({ kind: 'request', sourceFolderId: 12, requestId: 120 });
    expect(clipboardEntryForRequest(tree, 999)).toBeNull();
    expect(clipboardEntryForFolder(tree, 12)).toEqual({ kind: 'folder', folderId: 12, parent: { kind: 'folder', folderId: 11 } });
    expect(clipboardEntryForFolder(tree, 999)).toBeNull();
  });

  it('tells listeners about every entry set, until they unsubscribe', () => {
    const listener = vi.fn();
    const unsubscribe = subscribeTreeClipboard(listener);
    const entry: TreeClipboardEntry = { kind: 'request', sourceFolderId: 10, requestId: 100 };
    setTreeClipboard(entry);
    expect(getTreeClipboard()).toBe(entry);
    unsubscribe();
    setTreeClipboard(entry);
    expect(listener).toHaveBeenCalledTimes(1);
  });

  it('reads created ids or fails with the noun', () => {
    expect(requireCreatedId({ folder: { id: '41' } }, 'folder')).toBe(41);
    expect(() => requireCreatedId({}, 'project')).toThrow('Could not read created project id');
  });

  it('takes the default project colour from the accent property, else the built-in orange', () => {
    expect(defaultProjectColor()).toBe('#ff6c37');
    document.documentElement.style.setProperty('--vq-orange', ' #abcdef ');
    expect(defaultProjectColor()).toBe('#abcdef');
    document.documentElement.style.removeProperty('--vq-orange');
  });
});
