/**
 * Saving a tab to the service: an example, a saved request, or a draft that
 * becomes a request. Failures are error toasts; the answer says whether the
 * tab was saved.
 */
import { showErrorToast, showSuccessToast } from '../../kit';
import { toExamplePayload, toServerRequest } from '../model/records';
import { fromStoredResponse, storedResponseJson } from '../model/storedResponse';
import type { ServerRequestPayload, StoredResponseInfo } from '../model/types';
import type { TabSavedOptions } from '../tabs/requestTabsStore';
import { isExampleTab, numericId, type RequestTab, type TabTreeExample, type TreeSelection } from '../tabs/tabTypes';

/** The service calls a save makes, given by the page from the workspaces subsystem. */
export interface SaveServices {
  updateRequest(args: { folderId: number; requestId: number; fields: ServerRequestPayload }): Promise<unknown>;
  createRequest(args: { folderId: number; record: ServerRequestPayload }): Promise<unknown>;
  updateExample(args: { requestId: number; exampleId: number; fields: Record<string, unknown> }): Promise<unknown>;
  /** The id of the record in a reply, or null. */
  extractRecordId(reply: unknown): number | null;
  /** The requests of a folder; with `refresh`, as the service holds them now. */
  folderRequests(folderId: number, options?: { refresh?: boolean }): Promise<Array<{ id: unknown; name: unknown }>>;
  /** The text shown for a failed service call. */
  formatApiError(error: unknown): string;
}

export interface SaveContext {
  services: SaveServices;
  /** The response to keep with an example: the tab's cached one, else the shown one. */
  response: StoredResponseInfo | null;
  /** The example as the tree or its detail holds it, for members the save does not replace. */
  example?: TabTreeExample | null;
  setTabSaved(tabId: string, requestId: number, title: string, options?: TabSavedOptions): void;
  setSelection(selection: TreeSelection): void;
}

export const SAVE_MESSAGES = {
  invalidExampleTab: 'Invalid request id on this example tab. Re-open it from the sidebar.',
  exampleSaved: 'Example saved',
  invalidRequestTab: 'This tab has an invalid request id. Re-open the request from the sidebar or save as a new request.',
  missingFolder: 'Missing folder for this request.',
  requestSaved: 'Request saved',
  requestCreated: 'Request created',
  createdWithoutId:
    'Request was created but the server id could not be read. Refresh the workspace and open the request from the tree.',
  draftWithoutFolder: 'This draft has no target folder.',
  saveRequestFirst: 'Please save the request first to save an example.',
} as const;

/** A positive whole id from a number or a text of digits. */
export function positiveId(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) && Math.trunc(value) > 0 ? Math.trunc(value) : null;
  if (typeof value === 'string' && /^\d+$/.test(value.trim())) return Number(value.trim()) > 0 ? Number(value.trim()) : null;
  return null;
}

function storedText(value: unknown): string | undefined {
  if (typeof value === 'string') return value.trim() === '' ? undefined : value;
  if (value === null || value === undefined) return undefined;
  return JSON.stringify(value);
}

async function saveExample(tab: RequestTab, name: string, context: SaveContext): Promise<boolean> {
  const requestId = positiveId(tab.requestId);
  if (requestId === null) {
    showErrorToast(SAVE_MESSAGES.invalidExampleTab);
    return false;
  }
  const payload: Record<string, unknown> = { ...toExamplePayload({ ...tab.request, name }, context.response) };
  for (const member of ['response', 'response_info'] as const) {
    const own = storedText(payload[member]);
    const kept = own ?? storedText(context.example?.[member]);
    if (kept === undefined) delete payload[member];
    else payload[member] = kept;
  }
  await context.services.updateExample({ requestId, exampleId: tab.exampleId!, fields: { name, ...payload } });
  showSuccessToast(SAVE_MESSAGES.exampleSaved);
  const saved = context.response ?? fromStoredResponse(payload.response, payload.response_info);
  context.setTabSaved(tab.id, requestId, name, {
    exampleResponseBaseline: saved ? storedResponseJson(saved) : null,
    savedRequest: tab.request,
  });
  return true;
}

async function saveRequest(tab: RequestTab, name: string, context: SaveContext): Promise<boolean> {
  const requestId = positiveId(tab.requestId);
  if (requestId === null) {
    showErrorToast(SAVE_MESSAGES.invalidRequestTab);
    return false;
  }
  if (tab.folderId === undefined || tab.folderId === null) {
    showErrorToast(SAVE_MESSAGES.missingFolder);
    return false;
  }
  await context.services.updateRequest({
    folderId: tab.folderId,
    requestId,
    fields: toServerRequest({ ...tab.request, name }),
  });
  showSuccessToast(SAVE_MESSAGES.requestSaved);
  context.setTabSaved(tab.id, requestId, name, { savedRequest: tab.request });
  context.setSelection({ kind: 'request', requestId, folderId: tab.folderId });
  return true;
}

async function createFromDraft(tab: RequestTab, name: string, context: SaveContext): Promise<boolean> {
  const folderId = tab.folderId;
  if (folderId === undefined || folderId === null) {
    showErrorToast(SAVE_MESSAGES.draftWithoutFolder);
    return false;
  }
  const { services } = context;
  // Requests that existed before the create: a reply without an id must not
  // bind the tab to one of them, or the next save would overwrite it.
  const before = new Set((await services.folderRequests(folderId)).map((entry) => numericId(entry.id)));
  const reply = await services.createRequest({ folderId, record: toServerRequest({ ...tab.request, name }) });
  showSuccessToast(SAVE_MESSAGES.requestCreated);
  let newId = services.extractRecordId(reply);
  if (newId === null) {
    const candidates = (await services.folderRequests(folderId, { refresh: true }))
      .filter((entry) => entry.name === name)
      .map((entry) => numericId(entry.id))
      .filter((id): id is number => id !== undefined && !before.has(id));
    newId = candidates.length > 0 ? Math.max(...candidates) : null;
  }
  if (newId === null) {
    showErrorToast(SAVE_MESSAGES.createdWithoutId);
    return false;
  }
  context.setTabSaved(tab.id, newId, name, { savedRequest: tab.request });
  context.setSelection({ kind: 'request', requestId: newId, folderId });
  return true;
}

/** Saves the tab; true when the service accepted it. */
export async function saveTab(tab: RequestTab | null | undefined, context: SaveContext): Promise<boolean> {
  if (!tab || !tab.request) return false;
  const name = tab.request.name.trim() || 'Untitled request';
  try {
    if (isExampleTab(tab)) return await saveExample(tab, name, context);
    if (tab.requestId !== undefined && tab.requestId !== null) return await saveRequest(tab, name, context);
    return await createFromDraft(tab, name, context);
  } catch (error) {
    showErrorToast(context.services.formatApiError(error));
    return false;
  }
}
