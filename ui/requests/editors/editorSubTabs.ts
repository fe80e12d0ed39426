import type { EditorRequest } from '../model/types';

export type EditorSubTab = 'params' | 'auth' | 'headers' | 'body' | 'code';

/** The editor's sub-tabs in display order. */
export const editorSubTabs: ReadonlyArray<{ id: EditorSubTab; label: string }> = [
  { id: 'params', label: 'Params' },
  { id: 'auth', label: 'Authorization' },
  { id: 'headers', label: 'Headers' },
  { id: 'body', label: 'Body' },
  { id: 'code', label: 'Code' },
];

export function isEditorSubTab(text: unknown): text is EditorSubTab {
  return editorSubTabs.some((tab) => tab.id === text);
}

/** The count shown after a sub-tab's label; 0 shows none. */
export function subTabBadgeCount(tab: EditorSubTab, request: EditorRequest): number {
  switch (tab) {
    case 'params':
      return request.params.filter((row) => row.enabled && row.key !== '').length;
    case 'auth':
      return request.authType === 'none' ? 0 : 1;
    case 'headers':
      return request.headers.filter((row) => row.enabled && row.key !== '').length;
    case 'body':
      return request.bodyType === 'none' ? 0 : 1;
    case 'code':
      return 0;
  }
}
