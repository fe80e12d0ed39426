import { describe, expect, it } from 'vitest';
import { dropTargetKey, readDropTargetKey } from '../dropTargets';
import { projectAccentColor, safeProjectColor } from '../projectColor';
import { treeActionItems } from '../treeActionItems';

describe('project colour', () => {
  it.each([
    ['#ff6c37', '#ff6c37'],
    ['  #abc ', '#abc'],
    ['rgb(10, 20, 30)', 'rgb(10, 20, 30)'],
    ['hsl(120deg 50% 50% / 0.5)', 'hsl(120deg 50% 50% / 0.5)'],
    ['teal', 'teal'],
    ['url(https://example.invalid/x.png)', null],
    ['red; background-image: url(https://example.invalid/)', null],
    ['rgb(1,2,3) url(x)', null],
    ['var(--vq-orange)', null],
    ['   ', null],
    [42, null],
  ])('%j is usable as %j', (input, expected) => {
    expect(safeProjectColor(input)).toBe(expected);
  });

  it('falls back to the accent colour', () => {
    expect(projectAccentColor('url(x)')).toBe('var(--vq-orange)');
    expect(projectAccentColor('#123')).toBe('#123');
  });
});

describe('drop target keys', () => {
  it.each([
    [{ kind: 'project', projectId: 3 } as const, 'project:3'],
    [{ kind: 'folder', folderId: 7 } as const, 'folder:7'],
    [{ kind: 'request', requestId: 9, folderId: 7 } as const, 'request:9:7'],
  ])('round-trips %j', (target, key) => {
    expect(dropTargetKey(target)).toBe(key);
    expect(readDropTargetKey(key)).toEqual(target);
  });

  it.each(['', 'request:9', 'folder:x', 'project:1:2', 'example:1', 'folder:1:2:3', null])('reads %j as no target', (key) => {
    expect(readDropTargetKey(key)).toBeNull();
  });
});

describe('tree action items', () => {
  it('lists actions by target type, paste only when the clipboard holds something', () => {
    const keys = (canPaste: boolean) => treeActionItems({ type: 'folder', folderId: 1 }, canPaste).map((item) => item.key);
    expect(keys(true)).toEqual(['new-folder', 'new-request', 'new-example', 'copy', 'paste', 'rename', 'delete']);
    expect(keys(false)).not.toContain('paste');
    const items = treeActionItems({ type: 'example', exampleId: 1, requestId: 2, folderId: 3 }, true);
    expect(items).toEqual([
      { key: 'rename', label: 'Rename', shortcut: 'F2' },
      { key: 'duplicate', label: 'Duplicate', shortcut: 'Ctrl+D' },
      { key: 'delete', label: 'Delete', shortcut: 'Del', danger: true },
    ]);
  });
});
