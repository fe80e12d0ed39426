/**
 * `RequestTabsStore`: the open tabs of the current project, in tab-bar order,
 * and the active one. Tabs swapped out with a project or workspace switch
 * that hold unsaved edits are parked here for the page's lifetime, so the
 * edits come back with their project and the close guard still counts them.
 */
import { create } from 'zustand';
import { cloneRequest } from '../model/records';
import { requestsEqual } from '../model/requestFields';
import type { EditorRequest } from '../model/types';
import { isExampleTab, sameNumericId, type RequestTab } from './tabTypes';

export interface NewTab extends Omit<RequestTab, 'id' | 'isDirty' | 'sourceExamples'> {
  id?: string;
  isDirty?: boolean;
  sourceExamples?: RequestTab['sourceExamples'];
}

export interface TabSavedOptions {
  exampleResponseBaseline?: string | null;
  /**
   * The request as it was sent to the service. Edits typed while the save
   * ran are not in it, so they stay and keep the tab unsaved; without it the
   * tab's request now counts as saved.
   */
  savedRequest?: EditorRequest;
}

export interface RequestTabsState {
  tabs: RequestTab[];
  activeTabId: string | null;
  /** Swapped-out tabs with unsaved edits, by "workspace:project". */
  parked: Record<string, RequestTab[]>;
  addTab(tab: NewTab): string;
  closeTab(tabId: string): void;
  setActiveTab(tabId: string | null): void;
  updateTabRequest(tabId: string, patch: Partial<EditorRequest>): void;
  replaceTabRequest(tabId: string, request: EditorRequest): void;
  setTabSaved(tabId: string, requestId: number, title: string, options?: TabSavedOptions): void;
  setTabSourceExamples(tabId: string, examples: RequestTab['sourceExamples']): void;
  setTabTitle(tabId: string, title: string): void;
  setTabEditorSubTab(tabId: string, subTab: RequestTab['editorSubTab']): void;
  unhideTab(tabId: string): void;
  replaceTabs(tabs: RequestTab[], activeTabId: string | null): void;
  reorderTabs(fromId: string, toId: string): void;
  /** Merges field patches into several tabs in one update. */
  patchTabs(patches: ReadonlyMap<string, Partial<RequestTab>>): void;
  reset(): void;
  /** Drops everything, parked edits included: nothing of it may reach another member. */
  forgetAll(): void;
  getTabByRequestId(requestId: unknown): RequestTab | undefined;
  getTabByExampleId(exampleId: unknown): RequestTab | undefined;
  setParked(scope: string, tabs: RequestTab[]): void;
}

/** Up to seven random base-36 characters. */
export function randomTabId(): string {
  return Math.random().toString(36).slice(2, 9) || '0';
}

function mapTab(tabs: RequestTab[], tabId: string, change: (tab: RequestTab) => RequestTab): RequestTab[] {
  return tabs.map((tab) => (tab.id === tabId ? change(tab) : tab));
}

/** Nearest visible tab left of `index`, else the first visible tab. */
function neighbourOf(tabs: readonly RequestTab[], index: number): string | null {
  for (let i = Math.min(index, tabs.length) - 1; i >= 0; i -= 1) if (!tabs[i]!.isHidden) return tabs[i]!.id;
  return tabs.find((tab) => !tab.isHidden)?.id ?? null;
}

export function createRequestTabsStore() {
  return create<RequestTabsState>()((set, get) => ({
    tabs: [],
    activeTabId: null,
    parked: {},

    addTab: (tab) => {
      const id = tab.id ?? randomTabId();
      if (get().tabs.some((existing) => existing.id === id)) {
        set({ activeTabId: id });
        return id;
      }
      const request = cloneRequest(tab.request);
      const baselineRequest = cloneRequest(tab.baselineRequest ?? tab.request);
      const isDirty = tab.isDirty ?? !requestsEqual(request, baselineRequest);
      const added: RequestTab = { ...tab, id, request, baselineRequest, isDirty, sourceExamples: tab.sourceExamples ?? [] };
      set({ tabs: [...get().tabs, added], activeTabId: id });
      return id;
    },

    closeTab: (tabId) => {
      const { tabs, activeTabId } = get();
      const index = tabs.findIndex((tab) => tab.id === tabId);
      if (index < 0) return;
      const closing = tabs[index]!;
      const exampleTabsOf = (requestId: unknown, list: readonly RequestTab[]) =>
        list.filter((tab) => isExampleTab(tab) && sameNumericId(tab.requestId, requestId));
      if (!isExampleTab(closing) && closing.requestId !== undefined && exampleTabsOf(closing.requestId, tabs).length > 0) {
        const hidden = mapTab(tabs, tabId, (tab) => ({ ...tab, isHidden: true }));
        const firstExample = exampleTabsOf(closing.requestId, tabs)[0]!;
        set({ tabs: hidden, activeTabId: activeTabId === tabId ? firstExample.id : activeTabId });
        return;
      }
      let remaining = tabs.filter((tab) => tab.id !== tabId);
      if (isExampleTab(closing) && exampleTabsOf(closing.requestId, remaining).length === 0) {
        remaining = remaining.filter(
          (tab) => !(tab.isHidden && !isExampleTab(tab) && sameNumericId(tab.requestId, closing.requestId)),
        );
      }
      let nextActive = activeTabId;
      if (activeTabId === tabId) {
        // Position among the tabs left: count the tabs before the closed one that are still there.
        const before = tabs.slice(0, index).filter((tab) => remaining.includes(tab)).length;
        nextActive = neighbourOf(remaining, before);
      } else if (!remaining.some((tab) => tab.id === activeTabId)) {
        nextActive = neighbourOf(remaining, remaining.length);
      }
      set({ tabs: remaining, activeTabId: nextActive });
    },

    setActiveTab: (tabId) => set({ activeTabId: tabId }),

    updateTabRequest: (tabId, patch) =>
      set({
        tabs: mapTab(get().tabs, tabId, (tab) => {
          if (!tab.request) return tab;
          const request = { ...tab.request, ...patch };
          const isDirty = tab.baselineRequest ? !requestsEqual(request, tab.baselineRequest) : true;
          return { ...tab, request, isDirty };
        }),
      }),

    replaceTabRequest: (tabId, request) =>
      set({
        tabs: mapTab(get().tabs, tabId, (tab) => ({
          ...tab,
          request: cloneRequest(request),
          baselineRequest: cloneRequest(request),
          isDirty: false,
        })),
      }),

    setTabSaved: (tabId, requestId, title, options) =>
      set({
        tabs: mapTab(get().tabs, tabId, (tab) => {
          const baselineRequest = cloneRequest(options?.savedRequest ?? tab.request);
          return {
            ...tab,
            requestId,
            title,
            isDirty: !requestsEqual(tab.request, baselineRequest),
            baselineRequest,
            ...(options && 'exampleResponseBaseline' in options
              ? { baselineExampleResponse: options.exampleResponseBaseline ?? null }
              : {}),
          };
        }),
      }),

    setTabSourceExamples: (tabId, sourceExamples) =>
      set({ tabs: mapTab(get().tabs, tabId, (tab) => ({ ...tab, sourceExamples })) }),
    setTabTitle: (tabId, title) => set({ tabs: mapTab(get().tabs, tabId, (tab) => ({ ...tab, title })) }),
    setTabEditorSubTab: (tabId, editorSubTab) =>
      set({ tabs: mapTab(get().tabs, tabId, (tab) => ({ ...tab, editorSubTab })) }),
    unhideTab: (tabId) => set({ tabs: mapTab(get().tabs, tabId, (tab) => ({ ...tab, isHidden: false })) }),

    replaceTabs: (tabs, activeTabId) => set({ tabs, activeTabId }),

    reorderTabs: (fromId, toId) => {
      const tabs = [...get().tabs];
      const from = tabs.findIndex((tab) => tab.id === fromId);
      const to = tabs.findIndex((tab) => tab.id === toId);
      if (from < 0 || to < 0 || from === to) return;
      const [moved] = tabs.splice(from, 1);
      tabs.splice(to, 0, moved!);
      set({ tabs });
    },

    patchTabs: (patches) => {
      if (patches.size === 0) return;
      set({ tabs: get().tabs.map((tab) => (patches.has(tab.id) ? { ...tab, ...patches.get(tab.id) } : tab)) });
    },

    reset: () => set({ tabs: [], activeTabId: null }),
    forgetAll: () => set({ tabs: [], activeTabId: null, parked: {} }),

    getTabByRequestId: (requestId) =>
      get().tabs.find((tab) => !isExampleTab(tab) && sameNumericId(tab.requestId, requestId)),
    getTabByExampleId: (exampleId) => get().tabs.find((tab) => sameNumericId(tab.exampleId, exampleId)),

    setParked: (scope, tabs) => {
      const parked = { ...get().parked };
      if (tabs.length === 0) delete parked[scope];
      else parked[scope] = tabs;
      set({ parked });
    },
  }));
}

export type RequestTabsStore = ReturnType<typeof createRequestTabsStore>;

/** The page's one tab store. */
export const useRequestTabsStore: RequestTabsStore = createRequestTabsStore();
