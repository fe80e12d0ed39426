import { describe, expect, it } from 'vitest';
import { moveIdInOrder, normalizeExample, normalizeWorkspace, readWorkspaceList, sortRequests } from '../records';

describe('normalizeWorkspace', () => {
  it('finds the tree under data and then workspace, with a text id and projects under collections', () => {
    const tree = normalizeWorkspace({ data: { workspace: { id: '7', name: 'Team', collections: [{ id: 1, name: 'P' }] } } });
    expect(tree?.id).toBe(7);
    expect(tree?.slug).toBe('');
    expect(tree?.projects.map((project) => project.name)).toEqual(['P']);
  });

  it('gives null when no level holds projects or collections', () => {
    expect(normalizeWorkspace({ data: { workspace: { id: 1, name: 'x' } } })).toBeNull();
    expect(normalizeWorkspace('text')).toBeNull();
  });

  it('reads projects, folders and requests leniently and keeps unknown fields', () => {
    const tree = normalizeWorkspace({
      id: 1,
      name: 42,
      owner: 'kept',
      projects: [
        {
          id: '3',
          name: 5,
          environment: [{ id: '9', name: 'host', value: 8080, secret: 'x' }],
          collections: [
            {
              id: 10,
              name: 'Root',
              subfolders: [{ id: 11, name: 'Child', items: [{ id: 1, url: 'http://h/\\{\\{id\\}\\}' }] }],
              folder_requests: [
                { id: 9, order: 2 },
                { id: 4 },
                { id: 3, order: '1' },
              ],
            },
          ],
        },
      ],
    });
    expect(tree?.name).toBe('');
    expect(tree?.owner).toBe('kept');
    const project = tree!.projects[0]!;
    expect(project).toMatchObject({ id: 3, name: '5', color: '' });
    expect(project.environments).toEqual([{ id: 9, name: 'host', value: '' }]);
    const root = project.folders[0]!;
    expect(root.requests.map((request) => [request.id, request.order])).toEqual([
      [4, 0],
      [3, 1],
      [9, 2],
    ]);
    expect(root.children[0]!.requests[0]!.url).toBe('http://h/{{id}}');
  });

  it('reads its own output the same way again', () => {
    const once = normalizeWorkspace({ id: 2, projects: [{ id: 1, folders: [{ id: 5, requests: [{ id: 1, folder_id: '5' }] }] }] });
    expect(normalizeWorkspace(once)).toEqual(once);
    expect(once!.projects[0]!.folders[0]!.requests[0]!.folder_id).toBe(5);
  });
});

describe('request order', () => {
  it('sorts by order, absent as 0, ties by numeric id', () => {
    expect(sortRequests([{ id: 10, order: 1 }, { id: 2, order: 1 }, { id: 7 }]).map((r) => r.id)).toEqual([7, 2, 10]);
  });

  it.each([
    ['moves down to the target index', 1, 3, [2, 3, 1]],
    ['moves up to the target index', 3, 1, [3, 1, 2]],
    ['the same id changes nothing', 2, 2, [1, 2, 3]],
    ['a missing id changes nothing', 9, 1, [1, 2, 3]],
  ])('moveIdInOrder: %s', (_name, moved, target, expected) => {
    const requests = [{ id: 3, order: 2 }, { id: 1, order: 0 }, { id: 2, order: 1 }];
    expect(moveIdInOrder(requests, moved, target)).toEqual(expected);
  });
});

describe('normalizeExample', () => {
  it.each([
    ['drops an empty status', { id: 1, status: '' }, undefined],
    ['drops a null status', { id: 1, status: null }, undefined],
    ['keeps a status of 0', { id: 1, status: 0 }, 0],
  ])('%s', (_name, raw, status) => {
    expect(normalizeExample(raw).status).toBe(status);
  });

  it('gives an absent url as empty text', () => {
    expect(normalizeExample({ id: 1 }).url).toBe('');
  });
});

it('caches empty lists for a null workspace list', () => {
  expect(readWorkspaceList(null)).toEqual({ workspaces: [], invited_workspaces: [] });
});
