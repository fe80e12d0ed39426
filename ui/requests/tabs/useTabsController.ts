/**
 * `useTabsController`: ties the workspace tree's selection to the open tabs,
 * swaps the tab set when the current project changes, remembers each
 * project's tabs on the device, and holds the page's small dialog state.
 */
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { exampleResponseJson } from '../model/storedResponse';
import { exampleTabRequest, fromExampleRecord, fromServerRequest } from '../model/records';
import type { EditorRequest } from '../model/types';
import { useRequestTabsStore, type RequestTabsStore } from './requestTabsStore';
import {
  projectOfTab,
  projectTabsEntry,
  projectTabsKey,
  readLastProject,
  readOpenTabs,
  restoreProjectTabs,
  saveAllProjectTabs,
  saveProjectTabs,
  writeLastProject,
} from './tabPersistence';
import {
  isExampleTab,
  numericId,
  sameNumericId,
  type RequestTab,
  type TabTree,
  type TabTreeExample,
  type TabTreeLookups,
  type TreeId,
  type TreeSelection,
} from './tabTypes';
import { treeViewMemory, type TreeView, type TreeViewMemory } from './treeViewMemory';

export const OPEN_AUTO_REQUEST_EVENT = 'vorq-open-auto-request';

/** What the controller needs of the workspaces subsystem; the page passes it in. */
export interface TabsControllerServices extends TabTreeLookups {
  /** Expanded-row keys that reveal a folder (and a request's examples). */
  expansionKeysForPath(tree: TabTree, folderId: unknown, requestId?: unknown): Record<string, true>;
  normalizeExample(raw: unknown): TabTreeExample;
  mergeExample(local: unknown, incoming: unknown): TabTreeExample;
  /** Writes an example record into the cached tree of the workspace. */
  upsertCachedExample(workspaceId: TreeId, requestId: number, record: unknown): void;
}

/** The example query of the active example tab, as the page's query hook answers it. */
export interface ExampleDetailQuery {
  data?: unknown;
  isLoading?: boolean;
  isFetching?: boolean;
}

export interface TabsControllerOptions {
  /** The active workspace's id, or null. */
  activeId: TreeId | null | undefined;
  /** That workspace's cached tree, or null while it loads. */
  workspace: TabTree | null | undefined;
  services: TabsControllerServices;
  /** The example-detail query hook (request id, example id, enabled). */
  useExampleDetail(requestId: unknown, exampleId: unknown, enabled: boolean): ExampleDetailQuery;
  /** Called after a workspace switch reset the tabs. */
  onWorkspaceChange?(): void;
  /** Leaves the environment manager's tab when a tree item or a tab is chosen. */
  setEnvironmentsTabActive?(active: boolean): void;
  store?: RequestTabsStore;
  /** Where the tree's open folders and selection outlive the page's view. */
  treeViewMemory?: TreeViewMemory;
}

function selectionProject(tree: TabTree | null | undefined, selection: TreeSelection | null, lookups: TabTreeLookups) {
  if (!tree || !selection) return undefined;
  if (selection.kind === 'project') return numericId(selection.projectId);
  return numericId(lookups.findProjectIdOfFolder(tree, selection.folderId));
}

function selectionExists(tree: TabTree, selection: TreeSelection, lookups: TabTreeLookups): boolean {
  switch (selection.kind) {
    case 'project':
      return tree.projects.some((project) => sameNumericId(project.id, selection.projectId));
    case 'folder':
      return lookups.findProjectIdOfFolder(tree, selection.folderId) !== null;
    case 'request':
      return lookups.locateRequest(tree, selection.requestId) !== null;
    case 'example': {
      const located = lookups.locateRequest(tree, selection.requestId);
      return !!located?.request.examples.some((example) => sameNumericId(example.id, selection.exampleId));
    }
  }
}

/** The workspace's last shown project, while the tree still holds it. */
function projectShownLast(tree: TabTree, workspaceId: TreeId): number | null {
  const project = readLastProject(workspaceId);
  return project !== undefined && tree.projects.some((candidate) => sameNumericId(candidate.id, project)) ? project : null;
}

function nameOr(value: unknown, fallback: string): string {
  return typeof value === 'string' && value !== '' ? value : fallback;
}

/** Puts parked edits back over the restored tabs; parked drafts come back after them. */
function withParkedEdits(restored: RequestTab[], parked: readonly RequestTab[] | undefined): RequestTab[] {
  if (!parked?.length) return restored;
  const byId = new Map(parked.map((tab) => [tab.id, tab]));
  const merged = restored.map((tab) => {
    const edits = byId.get(tab.id);
    if (!edits) return tab;
    byId.delete(tab.id);
    return { ...tab, request: edits.request, isDirty: true, title: edits.title };
  });
  return [...merged, ...[...byId.values()].filter((tab) => tab.requestId === undefined)];
}

export function useTabsController(options: TabsControllerOptions) {
  const { activeId, workspace, services, onWorkspaceChange, setEnvironmentsTabActive } = options;
  const store = options.store ?? useRequestTabsStore;
  const memory = options.treeViewMemory ?? treeViewMemory;
  const tabs = store((state) => state.tabs);
  const activeTabId = store((state) => state.activeTabId);

  const [selection, setSelectionState] = useState<TreeSelection | null>(null);
  const selectionKindRef = useRef<TreeSelection['kind'] | null>(null);
  const setSelection = useCallback((next: TreeSelection | null) => {
    selectionKindRef.current = next?.kind ?? null;
    setSelectionState(next);
  }, []);
  const [expanded, setExpanded] = useState<Record<string, boolean>>({});
  const [importOpen, setImportOpen] = useState(false);
  const [exportDoneOpen, setExportDoneOpen] = useState(false);
  const [exportDonePath, setExportDonePath] = useState<string | null>(null);
  const [exportDoneProjectName, setExportDoneProjectName] = useState<string | null>(null);
  const [pendingCloseTab, setPendingCloseTabState] = useState<RequestTab | null>(null);
  const pendingCloseTabRef = useRef<RequestTab | null>(null);
  const setPendingCloseTab = useCallback((tab: RequestTab | null) => {
    pendingCloseTabRef.current = tab;
    setPendingCloseTabState(tab);
  }, []);
  const [autoRequestOpen, setAutoRequestOpen] = useState(false);

  // The project whose tabs are in the store, and the workspace seen last.
  const restoredProjectRef = useRef<number | null>(null);
  const [restoredProject, setRestoredProject] = useState<number | null>(null);
  const seenWorkspaceRef = useRef<TreeId | null | undefined>(undefined);
  const treeRef = useRef(workspace);
  treeRef.current = workspace;

  const activeTab = tabs.find((tab) => tab.id === activeTabId) ?? null;

  const currentProjectIdForEnvironments = useMemo(() => {
    if (!workspace) return null;
    if (selection) return selectionProject(workspace, selection, services) ?? null;
    return activeTab ? (projectOfTab(activeTab, workspace, services) ?? null) : null;
  }, [workspace, selection, activeTab, services]);

  const activeTabForCurrentProject = useMemo(() => {
    if (!activeTab) return null;
    const tabProject = projectOfTab(activeTab, workspace, services);
    if (tabProject !== undefined && currentProjectIdForEnvironments !== null && tabProject !== currentProjectIdForEnvironments) {
      return null;
    }
    return activeTab;
  }, [activeTab, workspace, services, currentProjectIdForEnvironments]);

  const parkTabs = useCallback(
    (workspaceId: TreeId, tree: TabTree | null | undefined, list: readonly RequestTab[]) => {
      const groups = new Map<string, RequestTab[]>();
      for (const tab of list) {
        const project = projectOfTab(tab, tree, services);
        if (!tab.isDirty || project === undefined) continue;
        const scope = projectTabsKey(workspaceId, project);
        groups.set(scope, [...(groups.get(scope) ?? []), tab]);
      }
      for (const [scope, group] of groups) store.getState().setParked(scope, group);
    },
    [services, store],
  );

  // The tree as the member leaves it goes to the memory when the view goes away.
  const treeViewRef = useRef<TreeView>({ selection, expanded });
  useEffect(() => {
    treeViewRef.current = { selection, expanded };
  }, [selection, expanded]);
  useEffect(
    () => () => {
      const left = seenWorkspaceRef.current;
      if (left !== undefined && left !== null) memory.remember(left, treeViewRef.current);
    },
    [memory],
  );

  // Step 7: a workspace switch saves the old workspace's tabs and starts
  // afresh; the first workspace of this view gets back its tree as it was
  // left, when the view showed it before (a return from another page).
  useEffect(() => {
    if (seenWorkspaceRef.current === activeId) return;
    const previous = seenWorkspaceRef.current;
    seenWorkspaceRef.current = activeId;
    if (previous !== undefined && previous !== null) {
      const { tabs: open, activeTabId: active } = store.getState();
      saveAllProjectTabs(previous, open, active, treeRef.current, services);
      parkTabs(previous, treeRef.current, open);
    }
    store.getState().reset();
    const returning = previous === undefined || previous === null;
    const kept = returning && activeId !== undefined && activeId !== null ? memory.recall(activeId) : undefined;
    setSelection(kept?.selection ?? null);
    setExpanded(kept?.expanded ?? {});
    restoredProjectRef.current = null;
    setRestoredProject(null);
    onWorkspaceChange?.();
  }, [activeId, store, services, parkTabs, setSelection, onWorkspaceChange, memory]);

  // Step 5: the current project changed; swap the tab set. Before anything
  // is chosen, the project shown last in this workspace comes back.
  useEffect(() => {
    if (!workspace || activeId === null || activeId === undefined) return;
    const project =
      currentProjectIdForEnvironments ?? (restoredProjectRef.current === null ? projectShownLast(workspace, activeId) : null);
    if (project === null || project === restoredProjectRef.current) return;
    const state = store.getState();
    const previous = restoredProjectRef.current;
    if (previous !== null) {
      saveProjectTabs(activeId, previous, state.tabs, state.activeTabId, workspace, services);
      // The swapped-out tabs' unsaved edits stay in memory and come back with their project.
      const scope = projectTabsKey(activeId, previous);
      const stillDirty = state.tabs.filter(
        (tab) => tab.isDirty && sameNumericId(projectOfTab(tab, workspace, services), previous),
      );
      store.getState().setParked(scope, stillDirty);
    }
    const scope = projectTabsKey(activeId, project);
    const restored = restoreProjectTabs(workspace, readOpenTabs()[scope], services);
    const withEdits = withParkedEdits(restored.tabs, store.getState().parked[scope]);
    // Tabs of the new project opened just before the swap (a request being
    // created from the tree) stay open, and stay active when they were.
    const restoredIds = new Set(withEdits.map((tab) => tab.id));
    const carried = state.tabs.filter(
      (tab) => !restoredIds.has(tab.id) && sameNumericId(projectOfTab(tab, workspace, services), project),
    );
    const next = [...withEdits, ...carried];
    const active = carried.some((tab) => tab.id === state.activeTabId)
      ? state.activeTabId
      : next.some((tab) => tab.id === restored.activeTabId && !tab.isHidden)
        ? restored.activeTabId
        : (next.filter((tab) => !tab.isHidden).at(-1)?.id ?? null);
    store.getState().replaceTabs(next, active);
    restoredProjectRef.current = project;
    setRestoredProject(project);
    writeLastProject(activeId, project);
  }, [workspace, activeId, currentProjectIdForEnvironments, store, services]);

  // Step 6: remember the restored project's tabs whenever their identities
  // change; an edit of a request changes nothing stored.
  const savedProjectionRef = useRef('');
  useEffect(() => {
    if (!workspace || activeId === null || activeId === undefined || restoredProject === null) return;
    if (restoredProjectRef.current !== restoredProject) return;
    const projection = JSON.stringify([activeId, restoredProject, projectTabsEntry(restoredProject, tabs, activeTabId, workspace, services)]);
    if (projection !== savedProjectionRef.current) {
      savedProjectionRef.current = projection;
      saveProjectTabs(activeId, restoredProject, tabs, activeTabId, workspace, services);
    }
    const scope = projectTabsKey(activeId, restoredProject);
    const dirty = tabs.filter((tab) => tab.isDirty && sameNumericId(projectOfTab(tab, workspace, services) ?? restoredProject, restoredProject));
    const parked = store.getState().parked[scope] ?? [];
    if (parked.length !== dirty.length || parked.some((tab, i) => tab !== dirty[i])) store.getState().setParked(scope, dirty);
  }, [tabs, activeTabId, workspace, activeId, restoredProject, services, store]);

  // Step 8: a selection the tree no longer holds is cleared.
  useEffect(() => {
    if (workspace && selection && !selectionExists(workspace, selection, services)) setSelection(null);
  }, [workspace, selection, services, setSelection]);

  const addRequestTab = useCallback(
    (requestId: unknown, hidden: boolean) => {
      const tree = treeRef.current;
      const located = tree ? services.locateRequest(tree, requestId) : null;
      if (!tree || !located) return undefined;
      const { request, folderId } = located;
      return store.getState().addTab({
        title: nameOr(request.name, 'Untitled request'),
        request: fromServerRequest(request),
        isDirty: false,
        requestId: numericId(request.id),
        folderId: numericId(folderId),
        projectId: numericId(services.findProjectIdOfFolder(tree, folderId)),
        sourceExamples: request.examples,
        ...(hidden ? { isHidden: true } : {}),
      });
    },
    [services, store],
  );

  // Step 9: the selected request opens in a tab.
  useEffect(() => {
    if (!workspace || restoredProject === null || selection?.kind !== 'request') return;
    const existing = store.getState().getTabByRequestId(selection.requestId);
    if (existing) {
      if (existing.isHidden) store.getState().unhideTab(existing.id);
      if (store.getState().activeTabId !== existing.id) store.getState().setActiveTab(existing.id);
      return;
    }
    addRequestTab(selection.requestId, false);
  }, [selection, workspace, restoredProject, store, addRequestTab]);

  const expandPath = useCallback(
    (folderId: unknown, requestId?: unknown) => {
      const tree = treeRef.current;
      if (!tree) return;
      const keys = services.expansionKeysForPath(tree, folderId, requestId);
      setExpanded((current) => ({ ...current, ...keys }));
    },
    [services],
  );

  const onSelectExample = useCallback(
    (exampleId: TreeId, requestId: TreeId, folderId: TreeId) => {
      setEnvironmentsTabActive?.(false);
      expandPath(folderId, requestId);
      setSelection({ kind: 'example', exampleId, requestId, folderId });
      const tree = treeRef.current;
      const located = tree ? services.locateRequest(tree, requestId) : null;
      const example = located?.request.examples.find((candidate) => sameNumericId(candidate.id, exampleId));
      if (!tree || !located || !example || restoredProjectRef.current === null) return;
      const parent = store.getState().getTabByRequestId(requestId);
      if (parent?.isHidden) store.getState().unhideTab(parent.id);
      if (!parent) addRequestTab(requestId, true);
      const existing = store.getState().getTabByExampleId(exampleId);
      if (existing) {
        store.getState().setActiveTab(existing.id);
        return;
      }
      store.getState().addTab({
        title: nameOr(example.name, `Example ${example.id}`),
        isDirty: false,
        requestId: numericId(located.request.id),
        folderId: numericId(located.folderId),
        projectId: numericId(services.findProjectIdOfFolder(tree, located.folderId)),
        exampleId: numericId(example.id),
        sourceExamples: located.request.examples,
        request: exampleTabRequest(example, located.request.method, located.request.url),
        baselineExampleResponse: exampleResponseJson(example.response, example.response_info),
      });
    },
    [expandPath, services, store, addRequestTab, setSelection, setEnvironmentsTabActive],
  );

  const onSelectProject = useCallback(
    (projectId: TreeId) => {
      setEnvironmentsTabActive?.(false);
      setSelection({ kind: 'project', projectId });
    },
    [setSelection, setEnvironmentsTabActive],
  );
  const onSelectFolder = useCallback(
    (folderId: TreeId) => {
      setEnvironmentsTabActive?.(false);
      setSelection({ kind: 'folder', folderId });
    },
    [setSelection, setEnvironmentsTabActive],
  );
  const onSelectRequest = useCallback(
    (requestId: TreeId, folderId: TreeId) => {
      setEnvironmentsTabActive?.(false);
      expandPath(folderId);
      setSelection({ kind: 'request', requestId, folderId });
    },
    [expandPath, setSelection, setEnvironmentsTabActive],
  );
  const onToggle = useCallback((key: string) => setExpanded((current) => ({ ...current, [key]: !current[key] })), []);

  const selectionForTab = useCallback(
    (tab: RequestTab | null | undefined): TreeSelection | null => {
      if (!tab || tab.requestId === undefined || tab.folderId === undefined) return null;
      if (isExampleTab(tab)) {
        return { kind: 'example', exampleId: tab.exampleId!, requestId: tab.requestId, folderId: tab.folderId };
      }
      return { kind: 'request', requestId: tab.requestId, folderId: tab.folderId };
    },
    [],
  );

  const handleTabSelect = useCallback(
    (tab: RequestTab) => {
      setEnvironmentsTabActive?.(false);
      if (!isExampleTab(tab) && tab.isHidden) store.getState().unhideTab(tab.id);
      setSelection(selectionForTab(tab));
    },
    [store, selectionForTab, setSelection, setEnvironmentsTabActive],
  );

  const performCloseTab = useCallback(
    (tab: RequestTab) => {
      store.getState().closeTab(tab.id);
      const { tabs: remaining, activeTabId: active } = store.getState();
      setSelection(selectionForTab(remaining.find((candidate) => candidate.id === active)));
    },
    [store, selectionForTab, setSelection],
  );

  const handleCloseTabRequest = useCallback(
    (tab: RequestTab) => {
      const current = store.getState().tabs.find((candidate) => candidate.id === tab.id) ?? tab;
      if (current.isDirty && current.request) setPendingCloseTab(current);
      else performCloseTab(current);
    },
    [store, performCloseTab, setPendingCloseTab],
  );

  const discardAndCloseTab = useCallback(
    (tab: RequestTab) => {
      const tree = treeRef.current;
      const located = tree && tab.requestId !== undefined ? services.locateRequest(tree, tab.requestId) : null;
      if (located) {
        const example = isExampleTab(tab)
          ? located.request.examples.find((candidate) => sameNumericId(candidate.id, tab.exampleId))
          : undefined;
        let reset: EditorRequest | null = null;
        if (example) {
          reset = fromExampleRecord(example, located.request.method, located.request.url);
          store.getState().setTabTitle(tab.id, nameOr(example.name, `Example ${example.id}`));
        } else if (!isExampleTab(tab)) {
          reset = fromServerRequest(located.request);
          store.getState().setTabTitle(tab.id, nameOr(located.request.name, tab.title));
        }
        if (reset) store.getState().replaceTabRequest(tab.id, reset);
        store.getState().setTabSourceExamples(tab.id, located.request.examples);
      }
      performCloseTab(tab);
    },
    [services, store, performCloseTab],
  );

  // Step 13: the example detail fills a clean example tab.
  const exampleTab = activeTab && isExampleTab(activeTab) ? activeTab : null;
  const exampleDetailQuery = options.useExampleDetail(exampleTab?.requestId, exampleTab?.exampleId, exampleTab !== null);
  const exampleDetail = exampleDetailQuery.data;
  useEffect(() => {
    if (!exampleDetail || !exampleTab || !workspace || activeId === null || activeId === undefined) return;
    if (exampleTab.isDirty) return;
    const located = services.locateRequest(workspace, exampleTab.requestId);
    if (!located) return;
    const treeExample = located.request.examples.find((candidate) => sameNumericId(candidate.id, exampleTab.exampleId));
    const normalized = services.normalizeExample(exampleDetail);
    const merged = treeExample ? services.mergeExample(treeExample, normalized) : normalized;
    services.upsertCachedExample(activeId, exampleTab.requestId!, merged);
    const next = fromExampleRecord(merged, located.request.method, located.request.url);
    const current = store.getState().tabs.find((tab) => tab.id === exampleTab.id);
    if (!current || JSON.stringify({ ...next, id: '' }) === JSON.stringify({ ...current.request, id: '' })) return;
    store.getState().replaceTabRequest(exampleTab.id, { ...next, id: current.request.id });
    const others = current.sourceExamples.filter((example) => !sameNumericId(example.id, merged.id));
    const replaced = current.sourceExamples.some((example) => sameNumericId(example.id, merged.id))
      ? current.sourceExamples.map((example) => (sameNumericId(example.id, merged.id) ? merged : example))
      : [...others, merged];
    store.getState().setTabSourceExamples(exampleTab.id, replaced);
    // Only a new detail or another tab reruns this; tab edits must not.
  }, [exampleDetail, exampleTab?.id]);

  // Step 15: the auto-request runner opens on its window event.
  useEffect(() => {
    const open = () => setAutoRequestOpen(true);
    window.addEventListener(OPEN_AUTO_REQUEST_EVENT, open);
    return () => window.removeEventListener(OPEN_AUTO_REQUEST_EVENT, open);
  }, []);

  const actions = store.getState();
  return {
    selection,
    setSelection,
    selectionKindRef,
    expanded,
    setExpanded,
    tabs,
    activeTabId,
    activeTab,
    activeTabForCurrentProject,
    editorRequest: activeTabForCurrentProject?.request ?? null,
    exampleDetailQuery,
    currentProjectIdForEnvironments,
    importOpen,
    setImportOpen,
    exportDoneOpen,
    setExportDoneOpen,
    exportDonePath,
    setExportDonePath,
    exportDoneProjectName,
    setExportDoneProjectName,
    pendingCloseTab,
    setPendingCloseTab,
    pendingCloseTabRef,
    autoRequestOpen,
    setAutoRequestOpen,
    onToggle,
    onSelectProject,
    onSelectFolder,
    onSelectRequest,
    onSelectExample,
    onOpenExample: onSelectExample,
    handleTabSelect,
    handleCloseTabRequest,
    performCloseTab,
    discardAndCloseTab,
    addTab: actions.addTab,
    closeTab: actions.closeTab,
    getTabByRequestId: actions.getTabByRequestId,
    replaceTabs: actions.replaceTabs,
    replaceTabRequest: actions.replaceTabRequest,
    setTabSaved: actions.setTabSaved,
    updateTabRequest: actions.updateTabRequest,
    setTabEditorSubTab: actions.setTabEditorSubTab,
  };
}

export type TabsController = ReturnType<typeof useTabsController>;
