// What other subsystems may use of request editing and execution.
export * from './model';
export {
  performHttpRequest,
  sendViaBackend,
  sendViaBrowser,
  normalizeResponseHeaders,
  makeStoredResponseInfo,
  formatErrorData,
  formatRequestError,
} from './transport';
export type { OutgoingRequest, ResponseInfo } from './transport';
export {
  FilePathMemory,
  filePathMemory,
  fileNameOfPath,
  rememberFilePath,
  filePathFor,
  recallFilePaths,
  carryFilePaths,
  missingFileMessage,
} from './filePaths/filePathMemory';
export type { SavedRequestId } from './filePaths/filePathMemory';
export {
  InputHistoryStore,
  inputHistoryStore,
  dropInputHistory,
  newInputHistory,
  openInputHistory,
  recordInputChange,
  stepInputHistory,
  currentInputEntry,
  HISTORY_MERGE_WINDOW_MS,
} from './inputHistory/inputHistory';
export type { InputHistory, InputHistoryEntry } from './inputHistory/inputHistory';
export {
  subscribeRequestChanges,
  subscribeExampleChanges,
  publishRequestChange,
  publishExampleChange,
} from './sync/changeNotices';
export type { RequestChangeNotice, ExampleChangeNotice } from './sync/changeNotices';
export { RequestUrlBar, type RequestUrlBarProps } from './editors/RequestUrlBar';
export { RequestEditorTabs, type RequestEditorTabsProps } from './editors/RequestEditorTabs';
export { editorSubTabs, isEditorSubTab, subTabBadgeCount, type EditorSubTab } from './editors/editorSubTabs';
export type {
  RequestTab,
  PersistedTab,
  PersistedTabs,
  TreeSelection as TabTreeSelection,
  TabTree,
  TabTreeExample,
  TabTreeFolder,
  TabTreeProject,
  TabTreeRequest,
  TabTreeLookups,
  TreeId,
} from './tabs/tabTypes';
export { isExampleTab, isDraftTab } from './tabs/tabTypes';
export { useRequestTabsStore, createRequestTabsStore, randomTabId } from './tabs/requestTabsStore';
export type { RequestTabsState, RequestTabsStore, NewTab, TabSavedOptions } from './tabs/requestTabsStore';
export {
  OPEN_TABS_KEY,
  OPEN_TABS_KEY_V1,
  readOpenTabs,
  saveProjectTabs,
  saveAllProjectTabs,
  restoreProjectTabs,
  projectOfTab,
  forgetRememberedTabs,
} from './tabs/tabPersistence';
export { treeViewMemory } from './tabs/treeViewMemory';
export { planTabSync } from './tabs/syncTabsWithTree';
export type { SyncOptions } from './tabs/syncTabsWithTree';
export { useTabServerSync, syncTabsWithTree, TAB_SYNC_DEBOUNCE_MS } from './tabs/useTabServerSync';
export type { TabSyncServices } from './tabs/useTabServerSync';
export { useTabsController, OPEN_AUTO_REQUEST_EVENT } from './tabs/useTabsController';
export type { TabsController, TabsControllerOptions, TabsControllerServices, ExampleDetailQuery } from './tabs/useTabsController';
export { BROWSER_FILE_PART_MESSAGE } from './transport';
export { prepareSend, EMPTY_URL_MESSAGE, unresolvedUrlMessage } from './send/prepareSend';
export type { PreparedSend, AttemptedRequest } from './send/prepareSend';
export { saveTab, SAVE_MESSAGES } from './send/saveTab';
export type { SaveServices, SaveContext } from './send/saveTab';
export { useSendSaveController } from './send/useSendSaveController';
export type { SendSaveController, SendSaveControllerOptions, SaveAsExampleTarget } from './send/useSendSaveController';
export { RequestTabBar, visibleTabs, tabMenuItems, TAB_DRAG_TYPE } from './tabs/RequestTabBar';
export type { RequestTabBarProps, ExtraTab } from './tabs/RequestTabBar';
export { hasUnsavedTabs, unsavedTabs } from './tabs/unsavedTabs';
export { VariableInput, type VariableInputProps } from './editors/variableInput/VariableInput';
export type { DeferredEnvSave } from './editors/variableInput/deferredEnvSave';
export {
  variableStatus,
  collapseExtraBraces,
  completeBraces,
  insertVariableReference,
  variableAtCaret,
  type EnvVariable,
  type VariableStatus,
} from './editors/variableInput/references';
export { KeyValueTable, type KeyValueTableProps } from './editors/tables/KeyValueTable';
export { PresetHeaders, type PresetHeadersProps } from './editors/tables/PresetHeaders';
export { headerPresets, applyHeaderPreset, type HeaderPreset } from './editors/tables/rowEdits';
export { AuthEditor, type AuthEditorProps } from './editors/auth/AuthEditor';
export { switchAuthType, authTypeOptions } from './editors/auth/authTypes';
export { BodyEditor, type BodyEditorProps } from './editors/body/BodyEditor';
export { BodyFieldsTable, type BodyFieldsTableProps } from './editors/body/BodyFieldsTable';
export { switchBodyType, convertToJson, beautifyJson, bodyJsonMemory, BodyJsonMemory, bodyTypeOptions } from './editors/body/bodyTransforms';
export { pickUploadFile } from './editors/body/pickUploadFile';
export {
  EnvironmentVariablesProvider,
  useEnvironmentVariables,
  useAllEnvironmentVariables,
  useEnvironmentProjectId,
  useEnvironmentVariableService,
  type EnvironmentVariableService,
  type EnvironmentVariablesProviderProps,
} from './environments/EnvironmentVariablesContext';
export { EnvironmentManagerPanel, type EnvironmentManagerPanelProps } from './environments/EnvironmentManagerPanel';
export { mergePayloadRows, rowsFromPayload, applyDeferredChange, isDirtyRow, type EnvironmentRow } from './environments/environmentRows';
export {
  useEnvironmentDraftsStore,
  draftScope,
  isScopeDirty,
  isScopeSaving,
  hasUnsavedEnvironmentDrafts,
  discardDraft,
  forgetEnvironmentDrafts,
} from './environments/environmentDrafts';
export { saveEnvironmentDraft } from './environments/saveEnvironmentDraft';
export {
  buildSnippetRequest,
  generateSnippet,
  snippetLanguages,
  CodeSnippets,
  NO_SNIPPET_TEXT,
  type SnippetRequest,
  type SnippetLanguage,
  type SnippetLanguageId,
  type CodeSnippetsProps,
} from './snippets';
