/**
 * Brings open tabs in step with the workspace tree after it changed (a
 * refetch, a realtime notice). Works out every tab's patch first; the caller
 * applies them in one store update, then closes what must go.
 */
import { carryFilePaths, filePathMemory } from '../filePaths/filePathMemory';
import { exampleResponseJson } from '../model/storedResponse';
import { cloneRequest, fromExampleRecord, fromServerRequest } from '../model/records';
import { mergeIncomingRequest, requestsEqual } from '../model/requestFields';
import type { EditorRequest } from '../model/types';
import {
  isDraftTab,
  isExampleTab,
  numericId,
  sameNumericId,
  type RequestTab,
  type TabTree,
  type TabTreeExample,
  type TabTreeLookups,
  type TabTreeRequest,
} from './tabTypes';

export interface SyncOptions {
  requestIds?: readonly number[];
  exampleIds?: readonly number[];
  fromSocket?: boolean;
  updateResponseBaseline?: boolean;
}

export interface ExampleSources {
  /** The cached example detail, when one is cached. */
  cachedExample?(requestId: number, exampleId: number): unknown;
  /** The cached detail laid over the tree's example. */
  mergeExample?(local: unknown, incoming: unknown): TabTreeExample;
}

export interface SyncPlan {
  patches: Map<string, Partial<RequestTab>>;
  /** Tabs to close, in tab order. */
  closeIds: string[];
  /** Tabs whose request was replaced from a realtime change: their input histories go. */
  replacedFromSocket: string[];
}

const EXAMPLE_FIELDS = ['name', 'method', 'url', 'body', 'response', 'status'] as const;

function examplesDiffer(current: readonly TabTreeExample[], next: readonly TabTreeExample[]): boolean {
  if (current.length !== next.length) return true;
  return next.some((example) => {
    const mine = current.find((candidate) => sameNumericId(candidate.id, example.id));
    return !mine || EXAMPLE_FIELDS.some((field) => JSON.stringify(mine[field]) !== JSON.stringify(example[field]));
  });
}

function withLocalFilePaths(tab: RequestTab, next: EditorRequest): EditorRequest {
  if (isExampleTab(tab) && tab.request.bodyFields.length === 0) return next;
  const carried = carryFilePaths(tab.request.bodyFields, next.bodyFields);
  return { ...next, bodyFields: filePathMemory.recall(tab.requestId, carried) };
}

function nameOf(record: { name?: unknown }): string | undefined {
  return typeof record.name === 'string' ? record.name : undefined;
}

export function planTabSync(
  tabs: readonly RequestTab[],
  tree: TabTree,
  lookups: TabTreeLookups,
  options: SyncOptions = {},
  sources: ExampleSources = {},
): SyncPlan {
  const plan: SyncPlan = { patches: new Map(), closeIds: [], replacedFromSocket: [] };
  for (const tab of tabs) {
    if (isDraftTab(tab)) continue;
    if (options.requestIds && !options.requestIds.some((id) => sameNumericId(id, tab.requestId))) continue;
    if (options.exampleIds && !(isExampleTab(tab) && options.exampleIds.some((id) => sameNumericId(id, tab.exampleId)))) {
      continue;
    }
    const located = lookups.locateRequest(tree, tab.requestId);
    const example = located && isExampleTab(tab)
      ? located.request.examples.find((candidate) => sameNumericId(candidate.id, tab.exampleId))
      : undefined;
    if (!located || (isExampleTab(tab) && !example)) {
      // A request deleted elsewhere must not take the member's edits with it:
      // the tab becomes a draft of its folder, and Save creates it again.
      if (tab.isDirty && !isExampleTab(tab) && !tab.isHidden) {
        plan.patches.set(tab.id, { requestId: undefined, sourceExamples: [] });
      } else {
        plan.closeIds.push(tab.id);
      }
      continue;
    }
    plan.patches.set(tab.id, tabPatch(tab, located.request, numericId(located.folderId), example, options, sources));
  }
  for (const [id, patch] of plan.patches) {
    if (Object.keys(patch).length === 0) plan.patches.delete(id);
    else if (patch.requestRevision !== undefined && options.fromSocket) plan.replacedFromSocket.push(id);
  }
  return plan;
}

function tabPatch(
  tab: RequestTab,
  request: TabTreeRequest,
  folderId: number | undefined,
  example: TabTreeExample | undefined,
  options: SyncOptions,
  sources: ExampleSources,
): Partial<RequestTab> {
  const patch: Partial<RequestTab> = {};
  if (folderId !== undefined && !sameNumericId(folderId, tab.folderId)) patch.folderId = folderId;
  if (examplesDiffer(tab.sourceExamples, request.examples) || (options.fromSocket && isExampleTab(tab))) {
    patch.sourceExamples = request.examples;
  }
  let next: EditorRequest;
  if (example) {
    const cached = sources.cachedExample?.(tab.requestId!, tab.exampleId!);
    const merged = cached !== undefined && sources.mergeExample ? sources.mergeExample(cached, example) : example;
    next = fromExampleRecord(merged, request.method, request.url);
  } else {
    next = fromServerRequest(request);
  }
  next = { ...withLocalFilePaths(tab, next), id: tab.request.id };
  if (!tab.isDirty && !requestsEqual(next, tab.request)) {
    patch.request = next;
    patch.baselineRequest = cloneRequest(next);
    patch.isDirty = false;
    patch.requestRevision = (tab.requestRevision ?? 0) + 1;
  } else if (tab.isDirty && tab.baselineRequest && !requestsEqual(next, tab.baselineRequest)) {
    // The member's edits stay; what they left alone follows the service, so
    // their save does not undo another member's change. The editors stay
    // mounted (no new revision): they follow the fields that changed.
    const request = mergeIncomingRequest(tab.request, tab.baselineRequest, next);
    patch.request = request;
    patch.baselineRequest = cloneRequest(next);
    patch.isDirty = !requestsEqual(request, next);
  }
  // Edited or not, the example's response now stands against the service's
  // version; the tab's shown response takes what its member left alone.
  if (example && options.updateResponseBaseline && (example.response || example.response_info)) {
    const baseline = exampleResponseJson(example.response, example.response_info);
    if (baseline !== tab.baselineExampleResponse) patch.baselineExampleResponse = baseline;
  }
  const title = nameOf(example ?? request);
  if (title !== undefined && title !== tab.title) patch.title = title;
  return patch;
}
