import { beforeEach, describe, expect, it, vi } from 'vitest';
import * as kit from '../../kit';
import { newRequestTab } from '../model/records';
import type { RequestTab } from '../tabs/tabTypes';
import { SAVE_MESSAGES, saveTab, type SaveContext, type SaveServices } from './saveTab';

vi.mock('../../kit', async (load) => ({
  ...(await load<typeof import('../../kit')>()),
  showErrorToast: vi.fn(),
  showSuccessToast: vi.fn(),
}));

function tab(extra: Partial<RequestTab>): RequestTab {
  return { id: 't', title: 't', request: { ...newRequestTab('  Named  ') }, isDirty: true, sourceExamples: [], ...extra };
}

function context(services: Partial<SaveServices> = {}): SaveContext & { services: SaveServices } {
  return {
    services: {
      updateRequest: vi.fn(async () => ({})),
      createRequest: vi.fn(async () => ({})),
      updateExample: vi.fn(async () => ({})),
      extractRecordId: () => null,
      folderRequests: async () => [],
      formatApiError: (error) => `api: ${String(error)}`,
      ...services,
    },
    response: null,
    setTabSaved: vi.fn(),
    setSelection: vi.fn(),
  };
}

beforeEach(() => vi.clearAllMocks());

describe('saveTab', () => {
  it.each<[string, Partial<RequestTab>, string]>([
    ['an example tab with a bad request id', { exampleId: 3, requestId: 0 }, SAVE_MESSAGES.invalidExampleTab],
    ['a request tab with a bad id', { requestId: -2, folderId: 1 }, SAVE_MESSAGES.invalidRequestTab],
    ['a request tab without folder', { requestId: 2 }, SAVE_MESSAGES.missingFolder],
    ['a draft without folder', {}, SAVE_MESSAGES.draftWithoutFolder],
  ])('refuses %s', async (_case, extra, message) => {
    expect(await saveTab(tab(extra), context())).toBe(false);
    expect(kit.showErrorToast).toHaveBeenCalledWith(message);
  });

  it('updates a saved request with its trimmed name and selects it', async () => {
    const ctx = context();
    expect(await saveTab(tab({ requestId: 4, folderId: 9 }), ctx)).toBe(true);
    expect(ctx.services.updateRequest).toHaveBeenCalledWith(
      expect.objectContaining({ folderId: 9, requestId: 4, fields: expect.objectContaining({ name: 'Named' }) }),
    );
    expect(kit.showSuccessToast).toHaveBeenCalledWith('Request saved');
    expect(ctx.setTabSaved).toHaveBeenCalledWith('t', 4, 'Named', { savedRequest: expect.objectContaining({ url: expect.any(String) }) });
    expect(ctx.setSelection).toHaveBeenCalledWith({ kind: 'request', requestId: 4, folderId: 9 });
  });

  it.each<[string, Array<{ id: number; name: string }>, Array<{ id: number; name: string }>, number | null]>([
    ['the new request of that name', [{ id: 5, name: 'Named' }], [{ id: 5, name: 'Named' }, { id: 9, name: 'Named' }, { id: 12, name: 'Other' }], 9],
    ['no request when only an older one has that name', [{ id: 5, name: 'Named' }], [{ id: 5, name: 'Named' }], null],
  ])('binds a draft whose reply carries no id to %s', async (_case, before, after, bound) => {
    const ctx = context({ folderRequests: async (_folder, options) => (options?.refresh ? after : before) });
    const saved = await saveTab(tab({ folderId: 3 }), ctx);
    expect(saved).toBe(bound !== null);
    if (bound === null) {
      expect(kit.showErrorToast).toHaveBeenCalledWith(SAVE_MESSAGES.createdWithoutId);
      expect(ctx.setTabSaved).not.toHaveBeenCalled();
    } else {
      expect(ctx.setTabSaved).toHaveBeenCalledWith('t', bound, 'Named', expect.objectContaining({ savedRequest: expect.any(Object) }));
    }
  });

  it('saves an example with the shown response, keeping the stored one for what is missing', async () => {
    const ctx = context();
    ctx.response = null;
    const example = { id: 3, response: '{"kept":true}', response_info: '' };
    expect(await saveTab(tab({ requestId: 4, exampleId: 3, folderId: 1 }), { ...ctx, example })).toBe(true);
    const fields = vi.mocked(ctx.services.updateExample).mock.calls[0]![0].fields;
    expect(fields).toMatchObject({ name: 'Named', response: '{"kept":true}' });
    expect(fields).not.toHaveProperty('response_info');
    expect(kit.showSuccessToast).toHaveBeenCalledWith('Example saved');
    expect(vi.mocked(ctx.setTabSaved).mock.calls[0]![3]).toHaveProperty('exampleResponseBaseline');
  });

  it('shows the service\'s error text when a call fails', async () => {
    const ctx = context({ updateRequest: async () => Promise.reject('422 name taken') });
    expect(await saveTab(tab({ requestId: 4, folderId: 9 }), ctx)).toBe(false);
    expect(kit.showErrorToast).toHaveBeenCalledWith('api: 422 name taken');
  });
});
