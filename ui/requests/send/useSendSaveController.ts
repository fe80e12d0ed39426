/**
 * `useSendSaveController`: sends the active tab's request (one send at a
 * time), keeps what the response panel shows for the current tab in step
 * with the response cache, and saves tabs to the service. Mod+Enter sends
 * and Mod+S saves.
 *
 * The panel state always carries the cache key it belongs to, so a state is
 * never written under another tab's key; it is mirrored only when it or its
 * key changes, never on request edits.
 */
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { getAppSettings, isInDialogOrCodeEditor, isSaveShortcut, isSendShortcut, showErrorToast, usePanelSize } from '../../kit';
import {
  emptyDisplayEntry,
  readResponsePlacement,
  responseCacheKey,
  responseLayoutChangeEvent,
  responsePanelConfig,
  useResponseDisplayCacheStore,
  type ResponseDisplayCacheStore,
  type ResponseDisplayEntry,
  type ResponseLayoutChangeDetail,
  type ResponsePlacement,
  type StoredFailedRequest,
} from '../../responses';
import { isSuccessStatus } from '../../responses';
import { toExamplePayload } from '../model/records';
import { mergeIncomingResponse, responseOfStoredJson } from '../model/responseFields';
import { fromStoredResponse, storedResponseJson } from '../model/storedResponse';
import type { EditorRequest, ExamplePayload, StoredResponseInfo, Variable } from '../model/types';
import { utf8Length } from '../model/values';
import { useRequestTabsStore, type RequestTabsStore } from '../tabs/requestTabsStore';
import { isExampleTab, sameNumericId, type RequestTab, type TabTreeExample, type TreeSelection } from '../tabs/tabTypes';
import { formatRequestError, performHttpRequest } from '../transport';
import { prepareSend } from './prepareSend';
import { SAVE_MESSAGES, saveTab, type SaveServices } from './saveTab';

export interface SaveAsExampleTarget {
  kind: 'example';
  requestId: number;
  payload: ExamplePayload;
}

export interface SendSaveControllerOptions {
  /** The current project's enabled variables. */
  envs: readonly Variable[];
  /** The tab whose panel is shown: the tabs controller's `activeTabForCurrentProject`. */
  activeTabForCurrentProject: RequestTab | null;
  /** The example of the active example tab as its detail query or the tree holds it. */
  activeExample?: TabTreeExample | null;
  /** The response an example starts with when it has none. */
  defaultExampleResponse?: StoredResponseInfo | null;
  /** The tree selection's kind now, for Mod+S. */
  selectionKindRef: { current: TreeSelection['kind'] | null };
  setSelection(selection: TreeSelection): void;
  /** Service calls of a save, from the workspaces subsystem. */
  services: SaveServices;
  /** The name prompt of "Save as Example"; the page owns the prompt. */
  setNamePromptTarget?(target: SaveAsExampleTarget): void;
  /** The environment manager, when open and its tab active, takes Mod+S. */
  environmentManager?: { isActive: boolean; save(): void };
  tabsStore?: RequestTabsStore;
  cacheStore?: ResponseDisplayCacheStore;
}

interface PanelState extends ResponseDisplayEntry {
  /** The tab and the cache key this state belongs to. */
  tabId: string | null;
  key: string | null;
}

const idlePanel: PanelState = { ...emptyDisplayEntry, tabId: null, key: null };

interface RunningSend {
  tabId: string;
  key: string;
  controller: AbortController;
  attempted: StoredFailedRequest | null;
  /** Set when its tab's answer was started afresh: the stopped send writes nothing. */
  discarded?: boolean;
}

function entryOf(panel: PanelState): ResponseDisplayEntry {
  return {
    response: panel.response,
    errorMessage: panel.errorMessage,
    failedRequest: panel.failedRequest,
    cancelled: panel.cancelled,
  };
}

function isCancellation(error: unknown, signal: AbortSignal): boolean {
  if (signal.aborted) return true;
  if (error instanceof DOMException && error.name === 'AbortError') return true;
  return typeof error === 'string' && error.includes('RequestCancelled');
}

function exampleStoredResponse(example: TabTreeExample | null | undefined): StoredResponseInfo | null {
  if (!example || (!example.response && !example.response_info)) return null;
  return fromStoredResponse(example.response, example.response_info);
}

export function useSendSaveController(options: SendSaveControllerOptions) {
  const tabsStore = options.tabsStore ?? useRequestTabsStore;
  const cacheStore = options.cacheStore ?? useResponseDisplayCacheStore;
  const hydrated = cacheStore((state) => state.hydrated);
  const tab = options.activeTabForCurrentProject;
  const tabKey = tab ? responseCacheKey(tab) : null;

  const [panel, setPanel] = useState<PanelState>(idlePanel);
  const panelRef = useRef(panel);
  panelRef.current = panel;
  const [sendingTabId, setSendingTabId] = useState<string | null>(null);
  const running = useRef<RunningSend | null>(null);
  const latest = useRef(options);
  latest.current = options;

  const restoredPanel = useRef<PanelState | null>(null);
  /** Shows the cached entry of a tab, marking it most recently used. */
  const restorePanel = useCallback(
    (tabId: string, key: string) => {
      const entry = cacheStore.getState().getEntry(key);
      if (entry) cacheStore.getState().touchEntry(key);
      const restored = { ...(entry ?? emptyDisplayEntry), tabId, key };
      restoredPanel.current = restored;
      setPanel(restored);
    },
    [cacheStore],
  );

  // Restore when another tab becomes the panel's, or when hydration ends;
  // edits of the same tab keep the panel as it is (a 1 MB answer must not be
  // swapped for its cut copy on the first keystroke).
  const seenHydrated = useRef(hydrated);
  useEffect(() => {
    const hydrationEnded = hydrated && !seenHydrated.current;
    seenHydrated.current = hydrated;
    const current = panelRef.current;
    if (!tab || tabKey === null) {
      setPanel(idlePanel);
      return;
    }
    if (current.tabId === tab.id && !hydrationEnded) {
      // Same tab, new key (a draft got its request id): the state moves with it.
      if (current.key !== tabKey) setPanel({ ...current, key: tabKey });
      return;
    }
    restorePanel(tab.id, tabKey);
  }, [tab?.id, tabKey, hydrated, restorePanel]);

  // Mirror the panel under its own key whenever it changes; a state just read
  // from the cache is not written back (before hydration it would erase the
  // loaded entry with an empty one).
  useEffect(() => {
    if (panel.key === null || panel === restoredPanel.current) return;
    cacheStore.getState().setEntry(panel.key, entryOf(panel));
  }, [panel, cacheStore]);

  /**
   * Writes a send's state to its tab's entry. When that tab is shown, the
   * panel takes it and the mirror stores it after the paint, so a 10 MB
   * answer is on screen before the cache prepares its copy.
   */
  const writeFor = useCallback(
    (run: Pick<RunningSend, 'tabId' | 'key'>, entry: ResponseDisplayEntry) => {
      const shown = panelRef.current;
      if (shown.tabId === run.tabId && shown.key === run.key) setPanel({ ...entry, tabId: run.tabId, key: run.key });
      else cacheStore.getState().setEntry(run.key, entry);
    },
    [cacheStore],
  );

  const finish = useCallback((run: RunningSend) => {
    if (running.current === run) {
      running.current = null;
      setSendingTabId(null);
    }
  }, []);

  const handleSend = useCallback(async () => {
    const { tabs, activeTabId } = tabsStore.getState();
    const sendTab = tabs.find((candidate) => candidate.id === activeTabId);
    if (!sendTab || !sendTab.request || isExampleTab(sendTab)) return;
    if (running.current?.tabId === sendTab.id) return;
    running.current?.controller.abort();
    const run: RunningSend = {
      tabId: sendTab.id,
      key: responseCacheKey(sendTab),
      controller: new AbortController(),
      attempted: null,
    };
    running.current = run;
    setSendingTabId(sendTab.id);
    writeFor(run, emptyDisplayEntry);
    const outcome = (entry: Partial<ResponseDisplayEntry>) => {
      if (!run.discarded) writeFor(run, { ...emptyDisplayEntry, failedRequest: run.attempted, ...entry });
    };
    try {
      const prepared = prepareSend(
        sendTab.request,
        latest.current.envs,
        sendTab.requestId,
        getAppSettings().useSystemProxyForRequests,
      );
      run.attempted = prepared.attempted;
      if (!prepared.ok) {
        outcome({ errorMessage: prepared.message });
        return;
      }
      if (panelRef.current.tabId === run.tabId) setPanel((current) => ({ ...current, failedRequest: run.attempted }));
      const response = await performHttpRequest(prepared.request, run.controller.signal);
      if (run.controller.signal.aborted) return;
      outcome({ response });
    } catch (error) {
      if (isCancellation(error, run.controller.signal)) outcome({ cancelled: true });
      else outcome({ errorMessage: formatRequestError(error) });
    } finally {
      finish(run);
    }
  }, [tabsStore, writeFor, finish]);

  /** Stops the running send and lets go of it; returns it, or null when none ran. */
  const stopRunning = useCallback(() => {
    const run = running.current;
    run?.controller.abort();
    running.current = null;
    setSendingTabId(null);
    return run;
  }, []);

  const handleCancelSend = useCallback(() => {
    const run = stopRunning();
    if (run) writeFor(run, { ...emptyDisplayEntry, failedRequest: run.attempted, cancelled: true });
  }, [stopRunning, writeFor]);

  /**
   * Another workspace takes the page: the running send stops (its tab shows
   * it cancelled) and the panel lets go of its tab. No tab's answer is
   * dropped: each comes back with its tab.
   */
  const resetSendState = useCallback(() => {
    stopRunning();
    setPanel(idlePanel);
  }, [stopRunning]);

  /** Starts one tab's answer afresh (a request just created in it); every other tab keeps its answer. */
  const resetTabResponse = useCallback(
    (tabId: string) => {
      if (running.current?.tabId === tabId) {
        running.current.discarded = true;
        stopRunning();
      }
      const shown = panelRef.current;
      if (shown.tabId === tabId) {
        setPanel({ ...emptyDisplayEntry, tabId, key: shown.key });
        return;
      }
      const tab = tabsStore.getState().tabs.find((candidate) => candidate.id === tabId);
      if (tab) cacheStore.getState().setEntry(responseCacheKey(tab), emptyDisplayEntry);
    },
    [stopRunning, tabsStore, cacheStore],
  );

  // Example tabs show the example's stored response unless the member edited it.
  const example = useMemo(() => {
    if (!tab || !isExampleTab(tab)) return null;
    return (
      options.activeExample ??
      tab.sourceExamples.find((candidate) => sameNumericId(candidate.id, tab.exampleId)) ??
      null
    );
  }, [tab, options.activeExample]);
  const exampleResponse = useMemo(() => exampleStoredResponse(example), [example]);
  const exampleResponseJson = exampleResponse ? storedResponseJson(exampleResponse) : null;

  const exampleResponseDirty = useMemo(() => {
    if (!tab || !isExampleTab(tab) || !panel.response || panel.tabId !== tab.id) return false;
    const baseline =
      tab.baselineExampleResponse ??
      (options.defaultExampleResponse ? storedResponseJson(options.defaultExampleResponse) : null);
    return storedResponseJson(panel.response) !== baseline;
  }, [tab, panel, options.defaultExampleResponse]);

  useEffect(() => {
    if (!tab || !isExampleTab(tab) || !exampleResponse || !exampleResponseJson || tabKey === null) return;
    if (panelRef.current.tabId !== tab.id || exampleResponseDirty) return;
    const shown = panelRef.current.response ? storedResponseJson(panelRef.current.response) : null;
    if (shown === exampleResponseJson) return;
    if (shown !== null && shown === tab.baselineExampleResponse && exampleResponseJson !== tab.baselineExampleResponse) return;
    setPanel({ ...emptyDisplayEntry, response: exampleResponse, tabId: tab.id, key: tabKey });
  }, [tab, tabKey, exampleResponse, exampleResponseJson, exampleResponseDirty]);

  // A change from the service moves an example tab's response baseline. The
  // response the tab holds, on screen or stored, takes each field its member
  // left alone, so a save keeps both members' work; a save moves the baseline
  // to what the tab holds, which leaves it as it is.
  useEffect(() => {
    const followService = (tab: RequestTab, previousBaseline: string | null) => {
      const incoming = responseOfStoredJson(tab.baselineExampleResponse);
      const baseline = responseOfStoredJson(previousBaseline) ?? latest.current.defaultExampleResponse ?? null;
      if (!incoming || !baseline) return;
      const key = responseCacheKey(tab);
      const shown = panelRef.current;
      const onScreen = shown.tabId === tab.id && shown.key === key;
      const entry = onScreen ? shown : cacheStore.getState().getEntry(key);
      if (!entry?.response) return;
      const response = mergeIncomingResponse(entry.response, baseline, incoming);
      if (storedResponseJson(response) === storedResponseJson(entry.response)) return;
      if (onScreen) setPanel({ ...shown, response });
      else cacheStore.getState().setEntry(key, { ...entry, response });
    };
    return tabsStore.subscribe((state, previous) => {
      for (const tab of state.tabs) {
        if (!isExampleTab(tab)) continue;
        const before = previous.tabs.find((candidate) => candidate.id === tab.id)?.baselineExampleResponse;
        if (before !== undefined && before !== tab.baselineExampleResponse) followService(tab, before);
      }
    });
  }, [tabsStore, cacheStore]);

  // An editor that hands its typing over late (on unmount, after a tab
  // switch) must still write to the tab it was showing.
  const handleTabEditorChange = useCallback(
    (tabId: string, patch: Partial<EditorRequest>) => tabsStore.getState().updateTabRequest(tabId, patch),
    [tabsStore],
  );

  const handleExampleResponseChange = useCallback(
    (patch: Partial<StoredResponseInfo>) => {
      const current = panelRef.current;
      const { tabs, activeTabId } = tabsStore.getState();
      const active = tabs.find((candidate) => candidate.id === activeTabId);
      if (!active || !isExampleTab(active) || current.tabId !== active.id) return;
      const base = current.response ?? latest.current.defaultExampleResponse;
      if (!base) return;
      const response: StoredResponseInfo = { ...base, ...patch };
      if (patch.body !== undefined) response.sizeBytes = utf8Length(patch.body);
      if (patch.status !== undefined) response.ok = isSuccessStatus(patch.status);
      setPanel({ ...current, response });
    },
    [tabsStore],
  );

  const handleSave = useCallback(
    async (given?: RequestTab | null) => {
      const { tabs, activeTabId, setTabSaved } = tabsStore.getState();
      const target = given ?? tabs.find((candidate) => candidate.id === activeTabId) ?? null;
      if (!target) return false;
      const cached = cacheStore.getState().getEntry(responseCacheKey(target))?.response ?? null;
      const shown = panelRef.current.tabId === target.id ? panelRef.current.response : null;
      return saveTab(target, {
        services: latest.current.services,
        response: shown ?? cached,
        example: target.id === tab?.id ? example : target.sourceExamples.find((e) => sameNumericId(e.id, target.exampleId)),
        setTabSaved,
        setSelection: latest.current.setSelection,
      });
    },
    [tabsStore, cacheStore, tab?.id, example],
  );

  const handleSaveAsExample = useCallback(() => {
    const { tabs, activeTabId } = tabsStore.getState();
    const active = tabs.find((candidate) => candidate.id === activeTabId);
    const response = panelRef.current.response;
    if (!response || !active?.requestId || !active.request) {
      showErrorToast(SAVE_MESSAGES.saveRequestFirst);
      return;
    }
    latest.current.setNamePromptTarget?.({
      kind: 'example',
      requestId: active.requestId,
      payload: toExamplePayload(active.request, response),
    });
  }, [tabsStore]);

  // Mod+Enter sends and Mod+S saves, page-wide, before the focused field sees the key.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const { tabs, activeTabId } = tabsStore.getState();
      const active = tabs.find((candidate) => candidate.id === activeTabId);
      if (isSendShortcut(event)) {
        if (isInDialogOrCodeEditor(event.target)) return;
        if (active?.request && !isExampleTab(active)) {
          event.preventDefault();
          void handleSend();
        }
        return;
      }
      if (!isSaveShortcut(event)) return;
      if (event.target instanceof Element && event.target.closest('[role="dialog"]')) return;
      const manager = latest.current.environmentManager;
      if (manager?.isActive) {
        event.preventDefault();
        manager.save();
        return;
      }
      const kind = latest.current.selectionKindRef.current;
      if (active?.request && kind !== 'project' && kind !== 'folder' && active.isDirty) {
        event.preventDefault();
        void handleSave(active);
      }
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [tabsStore, handleSend, handleSave]);

  // Panel placement follows the layout event.
  const [responsePlacement, setResponsePlacement] = useState<ResponsePlacement>(() => readResponsePlacement());
  useEffect(() => {
    const onChange = (event: Event) => {
      const placement = (event as CustomEvent<ResponseLayoutChangeDetail>).detail?.placement;
      if (placement) setResponsePlacement(placement);
    };
    window.addEventListener(responseLayoutChangeEvent, onChange);
    return () => window.removeEventListener(responseLayoutChangeEvent, onChange);
  }, []);
  const config = responsePanelConfig(responsePlacement);
  const [responsePanelSize, setResponsePanelSize] = usePanelSize(
    config.storageKey,
    config.defaultSize,
    config.minSize,
    config.maxSize,
  );
  const [responseModelTabActive, setResponseModelTabActive] = useState(false);

  const shown = tab && panel.tabId === tab.id ? panel : idlePanel;
  const isSending = sendingTabId !== null;
  return {
    response: shown.response,
    cancelled: shown.cancelled,
    errorMessage: shown.errorMessage,
    failedRequest: shown.failedRequest,
    isSending,
    isCurrentTabSending: isSending && sendingTabId === (tab?.id ?? null),
    sendingTabId,
    dirty: (tab?.isDirty ?? false) || exampleResponseDirty,
    exampleResponseDirty,
    responsePlacement,
    responsePanelConfig: config,
    responsePanelSize,
    setResponsePanelSize,
    responseModelTabActive,
    setResponseModelTabActive,
    restoreResponseState: (target: RequestTab | null) =>
      target ? restorePanel(target.id, responseCacheKey(target)) : setPanel(idlePanel),
    resetSendState,
    resetTabResponse,
    handleTabEditorChange,
    handleExampleResponseChange,
    handleCancelSend,
    handleSave,
    handleSend,
    handleSaveAsExample,
  };
}

export type SendSaveController = ReturnType<typeof useSendSaveController>;
