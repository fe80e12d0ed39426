import { afterEach, describe, expect, it } from 'vitest';
import { fromServerRequest } from '../model/records';
import {
  OPEN_TABS_KEY,
  OPEN_TABS_KEY_V1,
  readOpenTabs,
  restoreProjectTabs,
  saveAllProjectTabs,
  saveProjectTabs,
} from './tabPersistence';
import type { RequestTab } from './tabTypes';
import { request, testTree, testTreeLookups } from './testing/tabTrees';

afterEach(() => localStorage.clear());

function openTab(id: string, requestId: number | undefined, projectId: number | undefined, extra: Partial<RequestTab> = {}): RequestTab {
  return {
    id,
    title: id,
    request: fromServerRequest(request(requestId ?? 0, id)),
    isDirty: false,
    sourceExamples: [],
    ...(requestId === undefined ? {} : { requestId, folderId: projectId === 20 ? 200 : 100 }),
    ...(projectId === undefined ? {} : { projectId }),
    ...extra,
  };
}

describe('reading and writing open tabs', () => {
  it.each([
    ['nothing stored', null, {}],
    ['a value that is no object', '[1,2]', {}],
    ['broken JSON', '{', {}],
    ['an entry without a tab list', '{"1:2":{"tabs":3}}', {}],
  ])('reads %s as empty', (_case, raw, expected) => {
    if (raw !== null) localStorage.setItem(OPEN_TABS_KEY, raw);
    expect(readOpenTabs()).toEqual(expected);
  });

  it('reads v1 when v2 is absent, writes v2 only and leaves v1 alone', () => {
    localStorage.setItem(OPEN_TABS_KEY_V1, JSON.stringify({ '1:10': { tabs: [{ id: 'a', title: 'a', requestId: 1 }], activeTabId: 'a' } }));
    const tree = testTree([request(1, 'one')]);
    const restored = restoreProjectTabs(tree, readOpenTabs()['1:10'], testTreeLookups);
    expect(restored.tabs.map((t) => t.id)).toEqual(['a']);
    saveProjectTabs(1, 10, restored.tabs, 'a', tree, testTreeLookups);
    expect(JSON.parse(localStorage.getItem(OPEN_TABS_KEY)!)['1:10'].tabs[0]).toEqual({
      id: 'a', title: 'one', requestId: 1, folderId: 100, projectId: 10,
    });
    expect(localStorage.getItem(OPEN_TABS_KEY_V1)).not.toBeNull();
  });

  it('saves one project without touching the others, and only when its entry changed', () => {
    const tree = testTree([request(1, 'one')], [request(2, 'two')]);
    saveProjectTabs(1, 20, [openTab('p2', 2, 20)], 'p2', tree, testTreeLookups);
    const tabs = [openTab('p1', 1, 10), openTab('loose', undefined, undefined), openTab('p2', 2, 20)];
    expect(saveProjectTabs(1, 10, tabs, 'p1', tree, testTreeLookups)).toBe(true);
    expect(saveProjectTabs(1, 10, tabs, 'p1', tree, testTreeLookups)).toBe(false);
    const stored = readOpenTabs();
    expect(stored['1:10']!.tabs.map((t) => t.id)).toEqual(['p1', 'loose']);
    expect(stored['1:20']!.tabs.map((t) => t.id)).toEqual(['p2']);
  });

  it('saves every project of a workspace with its own active tab', () => {
    const tree = testTree([request(1, 'one')], [request(2, 'two'), request(3, 'three')]);
    const tabs = [openTab('a', 1, 10), openTab('b', 2, 20), openTab('c', 3, 20, { isHidden: true }), openTab('d', undefined, undefined)];
    saveAllProjectTabs(1, tabs, 'a', tree, testTreeLookups);
    const stored = readOpenTabs();
    expect(stored['1:10']).toEqual({ tabs: [expect.objectContaining({ id: 'a' })], activeTabId: 'a' });
    expect(stored['1:20']!.activeTabId).toBe('b');
    expect(Object.keys(stored)).toHaveLength(2);
  });
});

describe('restoreProjectTabs', () => {
  const tree = testTree([
    request(1, 'one', { examples: [{ id: 11, name: 'ex', response: '{"a":1}' }] }),
    request(2, 'two'),
  ]);

  it('rebuilds from the tree, drops gone items and drafts, and adds a hidden parent for an example', () => {
    const restored = restoreProjectTabs(
      tree,
      {
        tabs: [
          { id: 'e', title: 'old', requestId: 1, exampleId: 11, editorSubTab: 'body' },
          { id: 'gone', title: 'gone', requestId: 99 },
          { id: 'gone-ex', title: 'x', requestId: 1, exampleId: 12 },
          { id: 'draft', title: 'draft' },
          { id: 't', title: 'stale', requestId: 2 },
        ],
        activeTabId: 'gone',
      },
      testTreeLookups,
    );
    expect(restored.tabs.map((t) => [t.id, t.title, !!t.isHidden])).toEqual([
      ['e', 'ex', false],
      ['t', 'two', false],
      ['parent-1', 'one', true],
    ]);
    expect(restored.tabs[0]).toMatchObject({ exampleId: 11, requestId: 1, folderId: 100, projectId: 10, editorSubTab: 'body' });
    expect(restored.activeTabId).toBe('t');
  });

  it('never makes a hidden tab the active one', () => {
    const restored = restoreProjectTabs(
      tree,
      { tabs: [{ id: 'h', title: 'h', requestId: 2, isHidden: true }], activeTabId: 'h' },
      testTreeLookups,
    );
    expect(restored.activeTabId).toBeNull();
  });
});
