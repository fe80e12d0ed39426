// What other subsystems may use of response display.
export type { StoredResponseInfo } from './types';
export { isSuccessStatus, statusKind, defaultStatusText, statusPresets, parseStatusCode, type StatusKind } from './status/statusRules';
export {
  dispatchResponseLayoutChange,
  isSidePlacement,
  readResponsePlacement,
  responseLayoutChangeEvent,
  responsePanelConfig,
  writeResponsePlacement,
  RESPONSE_PLACEMENT_KEY,
} from './placement/responsePlacement';
export type { ResponseLayoutChangeDetail, ResponsePanelConfig, ResponsePlacement } from './placement/responsePlacement';
export { ResponsePlacementToggle } from './placement/ResponsePlacementToggle';
export type { ResponsePlacementToggleProps } from './placement/ResponsePlacementToggle';
export type {
  ResponseDisplayEntry,
  ResponseDisplayKey,
  ResponseDisplaySnapshot,
  StoredFailedRequest,
} from './types';
export {
  CUT_MARKER,
  MAX_DISPLAY_KEYS,
  STORED_BODY_LIMIT,
  capResponseDisplay,
  cutBodyForStorage,
  emptyDisplayEntry,
  hasDisplayContent,
  prepareEntryForStorage,
  promoteResponseKey,
} from './cache/displayEntries';
export { responseCacheKey } from './cache/responseCacheKey';
export type { ResponseCacheTab } from './cache/responseCacheKey';
export {
  loadResponseDisplayStore,
  saveResponseDisplayEntry,
  touchResponseDisplayEntry,
  clearResponseDisplayEntry,
} from './cache/responseDisplayCommands';
export type { ResponseDisplayCommands } from './cache/responseDisplayCommands';
export {
  useResponseDisplayCacheStore,
  createDesktopResponseCacheStore,
  createBrowserResponseCacheStore,
  BROWSER_RESPONSE_CACHE_KEY,
} from './cache/responseDisplayCacheStore';
export type { ResponseDisplayCacheState, ResponseDisplayCacheStore } from './cache/responseDisplayCacheStore';
export { HttpStatusBadge } from './status/HttpStatusBadge';
export type { HttpStatusBadgeProps, HttpStatusBadgeVariant } from './status/HttpStatusBadge';
export { ExampleStatusBar } from './status/ExampleStatusBar';
export type { ExampleStatusBarProps, ExampleStatusChange } from './status/ExampleStatusBar';
export { formatResponseSize } from './panel/formatResponseSize';
export { buildPreviewDocument, PREVIEW_CONTENT_SECURITY_POLICY } from './panel/buildPreviewDocument';
export { ResponseMeta } from './panel/ResponseMeta';
export type { ResponseMetaProps } from './panel/ResponseMeta';
export { ResponseErrorCard } from './panel/ResponseErrorCard';
export type { ResponseErrorCardProps } from './panel/ResponseErrorCard';
export { requestErrorKind, type RequestErrorKind } from './panel/requestErrorKind';
export { ResponsePanel } from './panel/ResponsePanel';
export type { ExampleResponsePatch, ResponsePanelProps, ResponseView } from './panel/ResponsePanel';
export { ModelGenerator, CopyGlyph, modelTargets, defaultTypeName, type ModelGeneratorProps, type ModelRequestInput, type ModelTargetId } from './model';
