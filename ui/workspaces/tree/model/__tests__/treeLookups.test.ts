import { describe, expect, it } from 'vitest';
import {
  canMoveTreeItem,
  collectFolderContents,
  collectProjectContents,
  deleteTargetFromAction,
  deleteTargetLabel,
  deleteTargetQuestion,
  expansionKeysForPath,
  findFolderParent,
  findProjectIdOfFolder,
  findRequestWithFolder,
  hasAuthContent,
  isSameFolderReorder,
  toPositiveId,
  type TreeSelection,
} from '../treeLookups';
import { sampleTree } from '../../../testing/fixtures';

const tree = sampleTree();
const folder = (folderId: number): TreeSelection => ({ kind: 'folder', folderId });
const request = (requestId: number, folderId: number): TreeSelection => ({ kind: 'request', requestId, folderId });
const example = (exampleId: number, requestId: number): TreeSelection => ({ kind: 'example', exampleId, requestId, folderId: 12 });

describe('lookups', () => {
  it('finds a request at any depth with the folder holding it, by text id too', () => {
    expect(findRequestWithFolder(tree, '120')).toMatchObject({ folderId: 12, request: { name: 'Nested' } });
    expect(findRequestWithFolder(tree, 999)).toBeNull();
  });

  it('gives the direct parent of a folder two levels deep', () => {
    expect(findFolderParent(tree, 12)).toEqual({ kind: 'folder', folderId: 11 });
    expect(findFolderParent(tree, 20)).toEqual({ kind: 'project', projectId: 1 });
    expect(findFolderParent(tree, 99)).toBeNull();
    expect(findProjectIdOfFolder(tree, 12)).toBe(1);
  });

  it('marks the project, every folder on the path and the request', () => {
    expect(expansionKeysForPath(tree, 12, 120)).toEqual({
      'project:1': true,
      'folder:10': true,
      'folder:11': true,
      'folder:12': true,
      'req:120': true,
    });
  });

  it('collects the ids inside a folder and a project', () => {
    const contents = collectFolderContents(tree.projects[0]!.folders[0]!);
    expect([...contents.folderIds]).toEqual([10, 11, 12]);
    expect([...contents.requestIds]).toEqual([100, 101, 120]);
    expect(collectProjectContents(tree, 404).folderIds.size).toBe(0);
  });
});

describe('delete targets', () => {
  it.each([
    [{ type: 'project', projectId: 1 }, 'Delete project', 'Delete project "API" and its contents?'],
    [{ type: 'folder', folderId: 12 }, 'Delete folder', 'Delete folder "Deep"?'],
    [{ type: 'request', requestId: 101, folderId: 10 }, 'Delete request', 'Delete request "Get"?'],
    [{ type: 'example', exampleId: 500, requestId: 120, folderId: 12 }, 'Delete example', 'Delete example "OK"?'],
    [{ type: 'workspace' }, 'Delete', undefined],
    [{ type: 'folder', folderId: 99 }, 'Delete', undefined],
  ] as const)('%o', (action, label, question) => {
    const target = deleteTargetFromAction(tree, action);
    expect(deleteTargetLabel(target)).toBe(label);
    expect(deleteTargetQuestion(target)).toBe(question);
  });
});

describe('canMoveTreeItem', () => {
  it.each([
    ['folder onto its own descendant', folder(10), folder(12), false],
    ['folder onto itself', folder(11), folder(11), false],
    ['folder onto a request inside it', folder(10), request(120, 12), false],
    ['folder onto a request of an unrelated folder', folder(11), request(200, 20), true],
    ['folder onto a project', folder(12), { kind: 'project', projectId: 2 } as TreeSelection, true],
    ['request onto another folder', request(100, 10), folder(20), true],
    ['request onto its own folder', request(100, 10), folder(10), false],
    ['request onto a request', request(100, 10), request(200, 20), false],
    ['example onto another request', example(500, 120), request(100, 10), true],
    ['example onto its own request', example(500, 120), request(120, 12), false],
    ['project onto anything', { kind: 'project', projectId: 1 } as TreeSelection, folder(30), false],
  ])('%s', (_name, source, target, allowed) => {
    expect(canMoveTreeItem(tree, source, target)).toBe(allowed);
  });

  it('tells a same-folder reorder apart', () => {
    expect(isSameFolderReorder(request(100, 10), request(101, 10))).toBe(true);
    expect(isSameFolderReorder(request(100, 10), request(100, 10))).toBe(false);
    expect(isSameFolderReorder(request(100, 10), request(200, 20))).toBe(false);
  });
});

it.each([
  ['42', 42],
  [' 7 ', 7],
  ['4a', null],
  ['0', null],
  [0, null],
  [-1, null],
  [NaN, null],
  [2.9, 2],
  [0.5, null],
  [Infinity, null],
])('toPositiveId(%o) is %o', (value, expected) => {
  expect(toPositiveId(value)).toBe(expected);
});

it.each([
  ['bearer with an empty token in JSON text', { auth_type: 'bearer_token', auth: '{"token":""}' }, false],
  ['bearer with text that is not JSON', { auth_type: 'bearer_token', auth: 'abc' }, true],
  ['no type at all', { auth: '{"token":"t"}' }, false],
  ['noauth in capitals', { auth_type: 'NoAuth', auth: '{"token":"t"}' }, false],
  ['null auth', { auth_type: 'basic_auth', auth: null }, false],
  ['an object with one filled value', { auth_type: 'basic_auth', auth: { username: '', password: 'p' } }, true],
  ['an empty list', { auth_type: 'api_key', auth: [] }, false],
  ['a number', { auth_type: 'api_key', auth: 0 }, true],
])('hasAuthContent: %s', (_name, record, expected) => {
  expect(hasAuthContent(record)).toBe(expected);
});
