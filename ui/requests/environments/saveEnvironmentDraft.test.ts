import { beforeEach, describe, expect, it, vi } from 'vitest';
import { draftOf, loadDraft, updateDraftRows, updateNewVariable, useEnvironmentDraftsStore, isScopeSaving } from './environmentDrafts';
import type { EnvironmentVariableService } from './EnvironmentVariablesContext';
import { saveEnvironmentDraft } from './saveEnvironmentDraft';
import { row } from './testing/environmentRow';

vi.mock('../../kit', () => ({ showErrorToast: vi.fn(), showSuccessToast: vi.fn() }));
const { showErrorToast, showSuccessToast } = await import('../../kit');

const SCOPE = '1/2';

/** A service that answers each call only when the test says so, and records every call. */
function heldService() {
  const calls: string[] = [];
  const waiting: Array<{ settle: (id?: number) => void; fail: (error: Error) => void }> = [];
  let nextId = 100;
  const hold = <T>(answer: () => T) =>
    new Promise<T>((resolve, reject) => waiting.push({ settle: () => resolve(answer()), fail: reject }));
  const service: EnvironmentVariableService = {
    workspaceActive: true,
    createVariable: (name, value) => {
      calls.push(`create ${name}=${value}`);
      return hold(() => nextId++);
    },
    updateVariable: (id, name, value) => {
      calls.push(`update ${id} ${name}=${value}`);
      return hold(() => undefined);
    },
    deleteVariable: async () => {},
    errorText: (error) => String((error as Error).message),
  };
  const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
  return {
    service,
    calls,
    /** Answers the oldest waiting call, then lets the save move on. */
    answer: async () => {
      waiting.shift()!.settle();
      await flush();
    },
    refuse: async (message: string) => {
      waiting.shift()!.fail(new Error(message));
      await flush();
    },
  };
}

const typeNewVariable = (name: string, value: string) => updateNewVariable(SCOPE, () => ({ open: true, name, value }));
const rows = () => draftOf(SCOPE).rows;

beforeEach(() => {
  useEnvironmentDraftsStore.setState({ drafts: {}, saving: {} });
  vi.mocked(showErrorToast).mockClear();
  vi.mocked(showSuccessToast).mockClear();
  loadDraft(SCOPE, [row(1, 'host', 'a.test')]);
});

describe('saving while a save runs', () => {
  it.each([2, 5])('%i presses during a create make one variable, and every press answers success', async (presses) => {
    const { service, calls, answer } = heldService();
    typeNewVariable('token', 's3cret');
    const saves = Array.from({ length: presses }, () => saveEnvironmentDraft(SCOPE, service));
    expect(isScopeSaving(SCOPE)).toBe(true);
    await answer();
    expect(await Promise.all(saves)).toEqual(Array(presses).fill(true));
    expect(calls).toEqual(['create token=s3cret']);
    expect(rows()).toEqual([row(1, 'host', 'a.test'), row(100, 'token', 's3cret')]);
    expect(draftOf(SCOPE).newRow.open).toBe(false);
    expect(isScopeSaving(SCOPE)).toBe(false);
  });

  it('a press during a create, after more typing into the row, updates the created variable instead of creating it again', async () => {
    const { service, calls, answer } = heldService();
    updateDraftRows(SCOPE, (current) => [...current, row(-7, 'region', 'eu', ['', ''])]);
    const first = saveEnvironmentDraft(SCOPE, service);
    updateDraftRows(SCOPE, (current) => current.map((r) => (r.id === -7 ? { ...r, value: 'eu-west' } : r)));
    const second = saveEnvironmentDraft(SCOPE, service);
    await answer();
    // The created row holds its id and keeps the newer value as an edit.
    expect(rows()[1]).toEqual(row(100, 'region', 'eu-west', ['region', 'eu']));
    await answer();
    expect(await Promise.all([first, second])).toEqual([true, true]);
    expect(calls).toEqual(['create region=eu', 'update 100 region=eu-west']);
    expect(rows()[1]).toEqual(row(100, 'region', 'eu-west'));
  });

  it('a press during a save that fails answers the failure without calling again', async () => {
    const { service, calls, refuse } = heldService();
    typeNewVariable('token', 'x');
    const saves = [saveEnvironmentDraft(SCOPE, service), saveEnvironmentDraft(SCOPE, service)];
    await refuse('The name is taken.');
    expect(await Promise.all(saves)).toEqual([false, false]);
    expect(calls).toEqual(['create token=x']);
    expect(vi.mocked(showErrorToast).mock.calls).toEqual([['The name is taken.']]);
    expect(draftOf(SCOPE).newRow).toEqual({ open: true, name: 'token', value: 'x' });
  });

  it('saves of two projects run side by side', async () => {
    const { service, calls, answer } = heldService();
    typeNewVariable('a', '1');
    loadDraft('1/3', []);
    updateNewVariable('1/3', () => ({ open: true, name: 'b', value: '2' }));
    const saves = [saveEnvironmentDraft(SCOPE, service), saveEnvironmentDraft('1/3', service)];
    expect(calls).toEqual(['create a=1', 'create b=2']);
    await answer();
    await answer();
    expect(await Promise.all(saves)).toEqual([true, true]);
  });
});

describe('one save', () => {
  it('with nothing to save answers false and calls nothing', async () => {
    const { service, calls } = heldService();
    await expect(saveEnvironmentDraft(SCOPE, service)).resolves.toBe(false);
    expect(calls).toEqual([]);
    expect(showSuccessToast).not.toHaveBeenCalled();
  });

  it('stops at a row whose name was cleared, leaving it unsaved', async () => {
    const { service, calls } = heldService();
    updateDraftRows(SCOPE, (current) => current.map((r) => ({ ...r, name: '  ' })));
    await expect(saveEnvironmentDraft(SCOPE, service)).resolves.toBe(false);
    expect(calls).toEqual([]);
    expect(vi.mocked(showErrorToast).mock.calls).toEqual([['Variable name is required']]);
    expect(rows()).toEqual([row(1, '  ', 'a.test', ['host', 'a.test'])]);
  });

  it('text typed into the new row while it is created stays as an edit of the created variable', async () => {
    const { service, answer } = heldService();
    typeNewVariable(' token ', 'x');
    const saved = saveEnvironmentDraft(SCOPE, service);
    typeNewVariable(' token ', 'xyz');
    await answer();
    await expect(saved).resolves.toBe(true);
    expect(rows()[1]).toEqual(row(100, 'token', 'xyz', ['token', 'x']));
    expect(draftOf(SCOPE).newRow.open).toBe(false);
  });
});
