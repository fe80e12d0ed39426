// What other subsystems may use of response display.
export type { StoredResponseInfo } from './types';
export { isSuccessStatus, statusKind, defaultStatusText, statusPresets, parseStatusCode, type StatusKind } from './status';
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
