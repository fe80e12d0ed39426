import { describe, expect, it } from 'vitest';
import { normalizeWorkspace } from '../service/records';
import { keepOrFirstProject, projectTargets } from './runTargets';

const request = (id: number, order: number) => ({ id, order, name: `r${id}` });
const workspace = normalizeWorkspace({
  id: 1,
  projects: [
    {
      id: 10,
      name: 'API',
      folders: [
        {
          id: 100,
          name: 'A',
          requests: [request(3, 2), request(1, 1)],
          children: [
            { id: 101, name: 'A1', requests: [request(5, 0)], children: [{ id: 102, name: 'A1a', requests: [request(6, 0)] }] },
            { id: 103, name: 'A2', requests: [request(7, 0)] },
          ],
        },
        { id: 200, name: 'B', requests: [request(2, 0)] },
      ],
    },
    { id: 20, name: 'Empty', folders: [] },
  ],
});

describe('run targets', () => {
  it('lists a folder’s own requests in order, then its child folders depth first, root folder by root folder', () => {
    expect(projectTargets(workspace, '10').map((target) => [target.requestId, target.folderId, target.projectId])).toEqual([
      [1, 100, 10],
      [3, 100, 10],
      [5, 101, 10],
      [6, 102, 10],
      [7, 103, 10],
      [2, 200, 10],
    ]);
  });

  it.each([
    ['a project without folders', 20],
    ['a project not in the tree', 99],
    ['no project', null],
  ])('gives no targets for %s', (_case, projectId) => {
    expect(projectTargets(workspace, projectId)).toEqual([]);
  });

  it.each([
    ['keeps a project still in the tree', 20, 20],
    ['falls back to the first project', 99, 10],
    ['picks the first project when none is picked', null, 10],
  ])('%s', (_case, picked, expected) => {
    expect(keepOrFirstProject(workspace, picked)).toBe(expected);
  });

  it('picks nothing in a tree without projects', () => {
    expect(keepOrFirstProject(normalizeWorkspace({ id: 1, projects: [] }), 10)).toBeNull();
  });
});
