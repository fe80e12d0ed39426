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
