import { describe, expect, it } from 'vitest';
import { sampleTree } from '../../testing/fixtures';
import { normalizeWorkspace, type Folder, type Workspace } from '../../service/records';
import { filterTree } from '../filterTree';

/** Projects, folders and requests that stay, as nested names. */
function names(tree: Workspace): unknown {
  const folder = (node: Folder): unknown => ({
    [node.name]: [...node.children.map(folder), ...node.requests.map((request) => String(request.name))],
  });
  return tree.projects.map((project) => ({ [project.name]: project.folders.map(folder) }));
}

describe('filterTree', () => {
  it.each([
    ['a request name keeps its chain only', 'nested', [{ API: [{ Users: [{ Admin: [{ Deep: ['Nested'] }] }] }] }]],
    ['a folder name keeps the folder without unmatched requests', 'orders', [{ API: [{ Orders: [] }] }]],
    ['a project name keeps the project without unmatched folders', 'other', [{ Other: [] }]],
    ['case is ignored', 'LIST', [{ API: [{ Users: ['List'] }] }]],
    ['no match leaves nothing', 'zzz', []],
  ])('%s', (_case, search, expected) => {
    expect(names(filterTree(sampleTree(), search))).toEqual(expected);
  });

  it('matches request URLs', () => {
    const tree = normalizeWorkspace({
      id: 1,
      projects: [{ id: 1, name: 'P', folders: [{ id: 1, name: 'F', requests: [{ id: 1, name: 'a', url: 'https://H/users' }] }] }],
    })!;
    expect(names(filterTree(tree, 'h/users'))).toEqual([{ P: [{ F: ['a'] }] }]);
  });

  it('filters nothing for white space, and keeps branches that lose nothing', () => {
    const tree = sampleTree();
    expect(filterTree(tree, '   ')).toBe(tree);
    const filtered = filterTree(tree, 'e');
    // Every request of folder 20 ("Create") matches, so the folder is the same object.
    expect(filtered.projects[0]!.folders[1]).toBe(tree.projects[0]!.folders[1]);
  });
});
