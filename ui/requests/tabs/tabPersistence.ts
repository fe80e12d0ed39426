/**
 * Device-local memory of each project's open tabs: identities only, under
 * `vorq-open-tabs-v2` as one object from "workspace:project" to the project's
 * tabs. Contents are rebuilt from the workspace tree on restore.
 */
import { exampleResponseJson } from '../model/storedResponse';
import { cloneRequest, exampleTabRequest, fromServerRequest } from '../model/records';
import {
  numericId,
  sameNumericId,
  type PersistedTab,
  type PersistedTabs,
  type RequestTab,
  type TabTree,
  type TabTreeLookups,
  type TreeId,
} from './tabTypes';

export const OPEN_TABS_KEY = 'vorq-open-tabs-v2';
export const OPEN_TABS_KEY_V1 = 'vorq-open-tabs-v1';

export type StoredOpenTabs = Record<string, PersistedTabs>;

export function projectTabsKey(workspaceId: TreeId, projectId: TreeId): string {
  return `${workspaceId}:${projectId}`;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The stored object (v2, else v1); anything unreadable counts as empty. */
export function readOpenTabs(storage: Storage | undefined = safeStorage()): StoredOpenTabs {
  try {
    const raw = storage?.getItem(OPEN_TABS_KEY) ?? storage?.getItem(OPEN_TABS_KEY_V1) ?? null;
    if (raw === null) return {};
    const parsed: unknown = JSON.parse(raw);
    if (!isObject(parsed)) return {};
    const result: StoredOpenTabs = {};
    for (const [key, entry] of Object.entries(parsed)) {
      if (isObject(entry) && Array.isArray(entry.tabs)) {
        result[key] = {
          tabs: entry.tabs.filter(isObject) as unknown as PersistedTab[],
          activeTabId: typeof entry.activeTabId === 'string' ? entry.activeTabId : null,
        };
      }
    }
    return result;
  } catch {
    return {};
  }
}

export function writeOpenTabs(value: StoredOpenTabs, storage: Storage | undefined = safeStorage()): void {
  try {
    storage?.setItem(OPEN_TABS_KEY, JSON.stringify(value));
  } catch {
    // Losing the remembered tabs is better than breaking the page.
  }
}

/**
 * The project whose tabs each workspace showed last, under
 * `vorq-last-project-v1` as one object from workspace id to project id, so
 * that a new start of the page opens those tabs again before anything is
 * clicked.
 */
export const LAST_PROJECT_KEY = 'vorq-last-project-v1';

function readLastProjects(storage: Storage | undefined): Record<string, unknown> {
  try {
    const parsed: unknown = JSON.parse(storage?.getItem(LAST_PROJECT_KEY) ?? 'null');
    return isObject(parsed) ? parsed : {};
  } catch {
    return {};
  }
}

export function readLastProject(workspaceId: TreeId, storage: Storage | undefined = safeStorage()): number | undefined {
  return numericId(readLastProjects(storage)[String(workspaceId)]);
}

export function writeLastProject(workspaceId: TreeId, projectId: number, storage: Storage | undefined = safeStorage()): void {
  const stored = readLastProjects(storage);
  if (sameNumericId(stored[String(workspaceId)], projectId)) return;
  try {
    storage?.setItem(LAST_PROJECT_KEY, JSON.stringify({ ...stored, [String(workspaceId)]: projectId }));
  } catch {
    // Starting without the last project's tabs is better than breaking the page.
  }
}

/**
 * Forgets the device's remembered tabs and last projects, when another
 * member takes over the page. The open-tabs key is emptied, not removed,
 * so that the older key is not read in its place.
 */
export function forgetRememberedTabs(storage: Storage | undefined = safeStorage()): void {
  writeOpenTabs({}, storage);
  try {
    storage?.removeItem(LAST_PROJECT_KEY);
  } catch {
    // A store that refuses removal holds project ids only.
  }
}

function safeStorage(): Storage | undefined {
  try {
    return typeof localStorage === 'undefined' ? undefined : localStorage;
  } catch {
    return undefined;
  }
}

/** The tab's project: its own, else its folder's in the tree, else none. */
export function projectOfTab(tab: RequestTab, tree: TabTree | null | undefined, lookups: TabTreeLookups): number | undefined {
  if (tab.projectId !== undefined && tab.projectId !== null) return tab.projectId;
  if (tab.folderId === undefined || !tree) return undefined;
  return numericId(lookups.findProjectIdOfFolder(tree, tab.folderId));
}

export function toPersistedTab(tab: RequestTab): PersistedTab {
  const persisted: PersistedTab = { id: tab.id, title: tab.title };
  if (tab.requestId !== undefined) persisted.requestId = tab.requestId;
  if (tab.exampleId !== undefined) persisted.exampleId = tab.exampleId;
  if (tab.folderId !== undefined) persisted.folderId = tab.folderId;
  if (tab.projectId !== undefined) persisted.projectId = tab.projectId;
  if (tab.isHidden !== undefined) persisted.isHidden = tab.isHidden;
  if (tab.editorSubTab !== undefined) persisted.editorSubTab = tab.editorSubTab;
  return persisted;
}

/** The project's entry as it would be stored: its tabs and tabs without project, in order. */
export function projectTabsEntry(
  projectId: TreeId,
  tabs: readonly RequestTab[],
  activeTabId: string | null,
  tree: TabTree | null | undefined,
  lookups: TabTreeLookups,
): PersistedTabs {
  const own = tabs.filter((tab) => {
    const project = projectOfTab(tab, tree, lookups);
    return project === undefined || sameNumericId(project, projectId);
  });
  return { tabs: own.map(toPersistedTab), activeTabId };
}

/**
 * Writes one project's entry, leaving the others. Answers whether anything
 * was written: an unchanged entry is not written again.
 */
export function saveProjectTabs(
  workspaceId: TreeId,
  projectId: TreeId,
  tabs: readonly RequestTab[],
  activeTabId: string | null,
  tree: TabTree | null | undefined,
  lookups: TabTreeLookups,
  storage?: Storage,
): boolean {
  const key = projectTabsKey(workspaceId, projectId);
  const stored = readOpenTabs(storage);
  const entry = projectTabsEntry(projectId, tabs, activeTabId, tree, lookups);
  if (stored[key] && JSON.stringify(stored[key]) === JSON.stringify(entry)) return false;
  writeOpenTabs({ ...stored, [key]: entry }, storage);
  return true;
}

/** Saves every project's tabs of a workspace, each group with its own active tab. */
export function saveAllProjectTabs(
  workspaceId: TreeId,
  tabs: readonly RequestTab[],
  activeTabId: string | null,
  tree: TabTree | null | undefined,
  lookups: TabTreeLookups,
  storage?: Storage,
): void {
  const groups = new Map<number, RequestTab[]>();
  for (const tab of tabs) {
    const project = projectOfTab(tab, tree, lookups);
    if (project === undefined) continue;
    groups.set(project, [...(groups.get(project) ?? []), tab]);
  }
  const stored = readOpenTabs(storage);
  for (const [project, group] of groups) {
    const active = group.some((tab) => tab.id === activeTabId)
      ? activeTabId
      : ([...group].reverse().find((tab) => !tab.isHidden)?.id ?? null);
    stored[projectTabsKey(workspaceId, project)] = { tabs: group.map(toPersistedTab), activeTabId: active };
  }
  writeOpenTabs(stored, storage);
}

/**
 * Rebuilds a project's stored tabs from the tree: tabs whose request or
 * example is gone, and stored drafts, are dropped; an example tab without its
 * request's tab gets a hidden parent. A hidden tab is never made active.
 */
export function restoreProjectTabs(
  tree: TabTree,
  entry: PersistedTabs | undefined,
  lookups: TabTreeLookups,
): { tabs: RequestTab[]; activeTabId: string | null } {
  if (!entry) return { tabs: [], activeTabId: null };
  const tabs: RequestTab[] = [];
  for (const stored of entry.tabs) {
    if (stored.requestId === undefined || stored.requestId === null) continue;
    const located = lookups.locateRequest(tree, stored.requestId);
    if (!located) continue;
    const { request, folderId } = located;
    const folder = numericId(folderId);
    const projectId = numericId(stored.projectId) ?? numericId(lookups.findProjectIdOfFolder(tree, folderId));
    const requestId = numericId(request.id)!;
    if (stored.exampleId !== undefined && stored.exampleId !== null) {
      const example = request.examples.find((candidate) => sameNumericId(candidate.id, stored.exampleId));
      if (!example) continue;
      const name = typeof example.name === 'string' && example.name !== '' ? example.name : stored.title;
      const tabRequest = exampleTabRequest(example, request.method, request.url);
      tabs.push({
        id: stored.id,
        title: name,
        request: tabRequest,
        baselineRequest: cloneRequest(tabRequest),
        isDirty: false,
        requestId,
        exampleId: numericId(example.id),
        folderId: folder,
        projectId,
        sourceExamples: request.examples,
        editorSubTab: stored.editorSubTab,
        baselineExampleResponse: exampleResponseJson(example.response, example.response_info),
      });
      continue;
    }
    const editorRequest = fromServerRequest(request);
    const name = typeof request.name === 'string' && request.name !== '' ? request.name : stored.title;
    tabs.push({
      id: stored.id,
      title: name,
      request: editorRequest,
      baselineRequest: cloneRequest(editorRequest),
      isDirty: false,
      requestId,
      folderId: folder,
      projectId,
      sourceExamples: request.examples,
      isHidden: stored.isHidden,
      editorSubTab: stored.editorSubTab,
    });
  }
  for (const tab of [...tabs]) {
    if (tab.exampleId === undefined) continue;
    const hasParent = tabs.some((other) => other.exampleId === undefined && sameNumericId(other.requestId, tab.requestId));
    if (hasParent) continue;
    const located = lookups.locateRequest(tree, tab.requestId);
    if (!located) continue;
    const parentRequest = fromServerRequest(located.request);
    tabs.push({
      id: `parent-${tab.requestId}`,
      title: typeof located.request.name === 'string' ? located.request.name : '',
      request: parentRequest,
      baselineRequest: cloneRequest(parentRequest),
      isDirty: false,
      requestId: tab.requestId,
      folderId: tab.folderId,
      projectId: tab.projectId,
      sourceExamples: located.request.examples,
      isHidden: true,
    });
  }
  const visible = tabs.filter((tab) => !tab.isHidden);
  const storedActive = visible.find((tab) => tab.id === entry.activeTabId);
  return { tabs, activeTabId: storedActive?.id ?? visible.at(-1)?.id ?? null };
}
