/**
 * Small workspace trees and tree lookups for tests of the tabs; the real
 * lookups come from the workspaces subsystem.
 */
import type { TabTree, TabTreeFolder, TabTreeLookups, TabTreeRequest } from '../tabTypes';
import { sameNumericId } from '../tabTypes';

function* folders(list: readonly TabTreeFolder[]): Generator<TabTreeFolder> {
  for (const folder of list) {
    yield folder;
    yield* folders(folder.children);
  }
}

export const testTreeLookups: TabTreeLookups = {
  locateRequest(tree, requestId) {
    for (const project of tree?.projects ?? []) {
      for (const folder of folders(project.folders)) {
        const request = folder.requests.find((candidate) => sameNumericId(candidate.id, requestId));
        if (request) return { request, folderId: folder.id };
      }
    }
    return null;
  },
  findProjectIdOfFolder(tree, folderId) {
    for (const project of tree?.projects ?? []) {
      for (const folder of folders(project.folders)) if (sameNumericId(folder.id, folderId)) return project.id;
    }
    return null;
  },
};

export function request(id: number, name: string, extra: Partial<TabTreeRequest> = {}): TabTreeRequest {
  return { id, name, method: 'GET', url: `http://127.0.0.1/${name}`, examples: [], ...extra };
}

/** Workspace 1: project 10 with folder 100 (the given requests), project 20 with folder 200. */
export function testTree(requests: TabTreeRequest[], otherProject: TabTreeRequest[] = []): TabTree {
  return {
    id: 1,
    projects: [
      { id: 10, folders: [{ id: 100, children: [], requests }] },
      { id: 20, folders: [{ id: 200, children: [], requests: otherProject }] },
    ],
  };
}
