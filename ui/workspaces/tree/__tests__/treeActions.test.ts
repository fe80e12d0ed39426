import { beforeEach, describe, expect, it, vi } from 'vitest';
import { FileNotSavedError } from '../../../kit';
import { cachedTree, cacheWithTree } from '../../testing/fixtures';

import { upsertCachedRequest } from '../model/treePatchers';
import { createTreeActions, exportFileName, selectionOfTab } from '../treeActions';
import type { TreeActionsInput, TreeTabRef } from '../treeActionTypes';
import { setTreeClipboard } from '../treeClipboard';

const toasts = vi.hoisted(() => ({ error: vi.fn(), success: vi.fn(), notSaved: vi.fn() }));
const saveJsonFile = vi.hoisted(() => vi.fn());
vi.mock('../../../kit', async (original) => ({
  ...(await original<typeof import('../../../kit')>()),
  showErrorToast: toasts.error,
  showSuccessToast: toasts.success,
  showFileNotSaved: toasts.notSaved,
  saveJsonFile,
}));

function mutation(answer: (variables: any) => unknown = () => ({})) {
  return { mutateAsync: vi.fn(async (variables: unknown) => answer(variables)), isPending: false };
}

function setup(overrides: Partial<TreeActionsInput> = {}, tabs: TreeTabRef[] = []) {
  const queryClient = cacheWithTree();
  let open = [...tabs];
  const port = {
    get tabs() {
      return open;
    },
    activeTab: open.at(-1) ?? null,
    activeEditorRequest: null,
    openPendingRequest: vi.fn((tab: { id: string; folderId: unknown; request: unknown }) => {
      open = [...open, { id: tab.id, folderId: tab.folderId as number }];
    }),
    setTabSaved: vi.fn(),
    closeTabs: vi.fn((ids: readonly string[]) => {
      open = open.filter((tab) => !ids.includes(tab.id));
      return open.at(-1) ?? null;
    }),
    moveTabs: vi.fn(),
    openRequest: vi.fn(),
  };
  const input = {
    activeId: 1,
    get workspace() {
      return cachedTree(queryClient);
    },
    queryClient,
    selection: null,
    setSelection: vi.fn(),
    expandKeys: vi.fn(),
    tabs: port,
    resetResponseState: vi.fn(),
    openImportDialog: vi.fn(),
    showExportDone: vi.fn(),
    reorderRequests: vi.fn(),
    createProject: mutation(),
    updateProject: mutation(),
    deleteProject: mutation(),
    createFolderM: mutation(),
    updateFolderM: mutation(),
    deleteFolderM: mutation(),
    duplicateFolderM: mutation(),
    createChildM: mutation(),
    updateChildM: mutation(),
    deleteChildM: mutation(),
    duplicateChildFolderM: mutation(),
    createRequestM: mutation(),
    updateRequestM: mutation(),
    deleteRequestM: mutation(),
    duplicateRequestM: mutation(),
    createExampleM: mutation(),
    updateExampleM: mutation(),
    deleteExampleM: mutation(),
    duplicateExampleM: mutation(),
    exportProjectM: mutation(),
    ...overrides,
  } as unknown as TreeActionsInput;
  const state = { setNamePromptTarget: vi.fn(), setTreeDeleteIntent: vi.fn() };
  const actions = createTreeActions(() => input, state);
  return { actions, input, port, state, queryClient };
}

beforeEach(() => {
  toasts.error.mockClear();
  toasts.success.mockClear();
  toasts.notSaved.mockClear();
  saveJsonFile.mockReset();
});

describe('adding a request', () => {
  it('opens a pending tab named after the folder and binds it to the id of the reply', async () => {
    const { actions, port, input } = setup({ createRequestM: mutation(() => ({ request: { id: 300 } })) as never });
    await actions.handleAddRequest(20);
    const [tab] = port.openPendingRequest.mock.calls[0]!;
    expect(tab).toMatchObject({ folderId: 20, projectId: 1, request: { name: 'Orders', method: 'GET' } });
    expect(tab.id).toMatch(/^pending-\d+$/);
    expect(input.expandKeys).toHaveBeenCalledWith({ 'folder:20': true });
    // The new tab's answer starts afresh, not the answer of the tab shown before.
    expect(input.resetResponseState).toHaveBeenCalledWith(tab.id);
    expect(port.setTabSaved).toHaveBeenCalledWith(tab.id, 300, 'Orders', tab.request);
  });

  it('without an id in the reply, binds only to a request of that name that was not there before', async () => {
    const queryClient = cacheWithTree();
    // Folder 20 already holds "Orders" with id 250 before the create.
    upsertCachedRequest(queryClient, 1, 20, { id: 250, name: 'Orders' });
    const { actions, port } = setup({
      queryClient,
      get workspace() {
        return cachedTree(queryClient);
      },
      createRequestM: mutation(() => {
        upsertCachedRequest(queryClient, 1, 20, { id: 240, name: 'Orders' });
        return {};
      }) as never,
    });
    await actions.handleAddRequest(20);
    expect(port.setTabSaved).toHaveBeenCalledWith(expect.any(String), 240, 'Orders', expect.objectContaining({ name: 'Orders' }));
  });

  it('closes the pending tab when no new id can be found, or when the create fails', async () => {
    const unread = setup({ createRequestM: mutation(() => ({})) as never });
    await unread.actions.handleAddRequest(20);
    expect(toasts.error).toHaveBeenCalledWith('Request created but ID could not be read.');
    expect(unread.port.tabs).toEqual([]);

    const failed = setup({
      createRequestM: mutation(() => {
        throw new Error('Folder is gone');
      }) as never,
    });
    await failed.actions.handleAddRequest(20);
    expect(toasts.error).toHaveBeenCalledWith('Folder is gone');
    expect(failed.port.tabs).toEqual([]);
  });
});

describe('moving', () => {
  it('a refused request move brings back the service tree and the tabs folder', async () => {
    const refusal = new Error('No such folder.');
    const openTab = { id: 't1', requestId: 100, folderId: 10 };
    const { actions, port, input, queryClient } = setup(
      {
        updateRequestM: mutation(() => {
          throw refusal;
        }) as never,
      },
      [openTab],
    );
    const invalidate = vi.spyOn(queryClient, 'invalidateQueries');
    await actions.handleMoveTreeItem({ kind: 'request', requestId: 100, folderId: 10 }, { kind: 'folder', folderId: 20 });
    expect(port.moveTabs.mock.calls.map(([places]) => [...places])).toEqual([
      [['t1', { requestId: 100, folderId: 20 }]],
      [['t1', { requestId: 100, folderId: 10 }]],
    ]);
    expect(invalidate).toHaveBeenCalledWith({ queryKey: ['workspace', 1], exact: true });
    expect(toasts.error).toHaveBeenCalledWith('No such folder.');
    expect(input.updateRequestM.mutateAsync).toHaveBeenCalledWith({ folderId: 10, requestId: 100, fields: { folder_id: 20 } });
  });

  it('moves a nested folder onto a project: cache first, then the call through its parent', async () => {
    const { actions, input, queryClient } = setup();
    await actions.handleMoveTreeItem({ kind: 'folder', folderId: 12 }, { kind: 'project', projectId: 2 });
    expect(cachedTree(queryClient).projects[1]!.folders.map((folder) => folder.id)).toEqual([30, 12]);
    expect(input.updateChildM.mutateAsync).toHaveBeenCalledWith({
      folderId: 11,
      childId: 12,
      fields: { parent_id: null, project_id: 2 },
    });
    expect(toasts.success).toHaveBeenCalledWith('Folder moved');
  });
});

describe('deleting', () => {
  it('closes the tabs of a deleted folder contents and the selection follows the active tab', async () => {
    const tabs = [
      { id: 'a', requestId: 200, folderId: 20 },
      { id: 'b', requestId: 120, folderId: 12 },
      { id: 'c', requestId: 100, folderId: 10, exampleId: null },
    ];
    const { actions, port, input } = setup({}, tabs);
    await actions.handleDeleteFolder(10, { kind: 'project', projectId: 1 });
    expect(port.closeTabs).toHaveBeenCalledWith(['b', 'c']);
    expect(input.setSelection).toHaveBeenCalledWith({ kind: 'request', requestId: 200, folderId: 20 });
  });

  it('a failed delete shows the error and closes nothing', async () => {
    const { actions, port } = setup(
      {
        deleteRequestM: mutation(() => {
          throw new Error('refused');
        }) as never,
      },
      [{ id: 'a', requestId: 100, folderId: 10 }],
    );
    await actions.handleDeleteRequest(10, 100);
    expect(toasts.error).toHaveBeenCalledWith('refused');
    expect(port.closeTabs).not.toHaveBeenCalled();
  });
});

describe('context actions and paste', () => {
  it.each([
    ['new-request on an empty workspace', 'new-request', 'Create a project and folder first.'],
    ['new-folder on an empty workspace', 'new-folder', 'Create a project first.'],
  ])('%s', (_case, action, message) => {
    const queryClient = cacheWithTree({ ...cachedTree(cacheWithTree()), projects: [] });
    const { actions } = setup({
      queryClient,
      get workspace() {
        return cachedTree(queryClient);
      },
    });
    actions.handleTreeAction(action, { type: 'workspace' });
    expect(toasts.error).toHaveBeenCalledWith(message);
  });

  it('pastes a folder into another project as a copy beside itself, then moves it, and reports success', async () => {
    setTreeClipboard({ kind: 'folder', folderId: 20, parent: { kind: 'project', projectId: 1 } });
    const { actions, input, queryClient } = setup({ duplicateFolderM: mutation(() => ({ id: 77 })) as never });
    const invalidate = vi.spyOn(queryClient, 'invalidateQueries');
    actions.handleTreeAction('paste', { type: 'folder', folderId: 30 });
    await vi.waitFor(() => expect(toasts.success).toHaveBeenCalledWith('Pasted'));
    expect(input.duplicateFolderM.mutateAsync).toHaveBeenCalledWith({ projectId: 1, folderId: 20, fields: { parent_id: null } });
    expect(input.updateFolderM.mutateAsync).toHaveBeenCalledWith({
      projectId: 1,
      folderId: 77,
      fields: { parent_id: 30, project_id: 2 },
    });
    expect(invalidate).toHaveBeenCalled();
  });

  it('a copy whose reply has no id fails the paste with the message', async () => {
    setTreeClipboard({ kind: 'request', sourceFolderId: 10, requestId: 100 });
    const { actions } = setup();
    actions.handleTreeAction('paste', { type: 'request', requestId: 200, folderId: 20 });
    await vi.waitFor(() => expect(toasts.error).toHaveBeenCalledWith('Could not read created request id'));
  });

  it('opens the duplicate prompts with their targets', () => {
    const { actions, state } = setup();
    actions.handleTreeAction('duplicate', { type: 'example', exampleId: 500, requestId: 120, folderId: 12 });
    expect(state.setNamePromptTarget).toHaveBeenCalledWith({
      kind: 'duplicate-example',
      requestId: 120,
      exampleId: 500,
      initialValue: 'OK (copy)',
    });
  });

  it('copying a project is refused with its own message', () => {
    const { actions } = setup({ selection: { kind: 'project', projectId: 1 } });
    expect(actions.handleCopySelection()).toBe(true);
    expect(toasts.error).toHaveBeenCalledWith('Projects cannot be copied. Copy a folder or request instead.');
  });
});

describe('exporting a project', () => {
  const notSaved = new FileNotSavedError('system', 'No space left on device');
  it.each<[string, { service?: Error; save?: () => Promise<unknown> }, (input: TreeActionsInput) => void]>([
    [
      'saved: the confirmation opens',
      { save: () => Promise.resolve({ status: 'saved', path: '/home/a/API-export.json' }) },
      (input) => {
        expect(input.showExportDone).toHaveBeenCalledWith('/home/a/API-export.json', 'API');
        expect(toasts.success).toHaveBeenCalledWith('Project exported');
      },
    ],
    [
      'not saved: the reason stays on screen',
      { save: () => Promise.reject(notSaved) },
      (input) => {
        expect(toasts.notSaved).toHaveBeenCalledWith('Project not exported', notSaved);
        expect(toasts.error).not.toHaveBeenCalled();
        expect(input.showExportDone).not.toHaveBeenCalled();
      },
    ],
    [
      'refused by the service: its message, nothing saved',
      { service: new Error('Project not found') },
      () => {
        expect(toasts.error).toHaveBeenCalledWith('Project not found');
        expect(saveJsonFile).not.toHaveBeenCalled();
        expect(toasts.notSaved).not.toHaveBeenCalled();
      },
    ],
  ])('%s', async (_case, outcome, check) => {
    if (outcome.save) saveJsonFile.mockImplementation(outcome.save);
    const exportProjectM = mutation(() => {
      if (outcome.service) throw outcome.service;
      return { name: 'API' };
    });
    const { actions, input } = setup({ exportProjectM: exportProjectM as never });
    actions.handleTreeAction('export-project', { type: 'project', projectId: 1 });
    await vi.waitFor(() => expect(toasts.success.mock.calls.length + toasts.error.mock.calls.length + toasts.notSaved.mock.calls.length).toBe(1));
    check(input);
  });
});

describe('helpers', () => {
  it('derives the selection from a tab', () => {
    expect(selectionOfTab({ id: 'x', requestId: 1, folderId: 2, exampleId: 3 })).toEqual({
      kind: 'example',
      exampleId: 3,
      requestId: 1,
      folderId: 2,
    });
    expect(selectionOfTab({ id: 'x', requestId: null, folderId: 2 })).toBeNull();
  });

  it('keeps path separators out of the export file name', () => {
    expect(exportFileName('../etc/passwd')).toBe('..-etc-passwd-export.json');
    expect(exportFileName(null)).toBe('project-export.json');
  });
});
