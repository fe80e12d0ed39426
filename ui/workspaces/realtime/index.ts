// The realtime connection, its keeper and the workspace channel.
export {
  useRealtimeStatusStore,
  realtimeStatus,
  isRealtimeDown,
  type RealtimeStatus,
  type RealtimeStatusState,
} from './realtimeStatusStore';
export {
  connectRealtime,
  reconnectRealtime,
  teardownRealtime,
  setRealtimeSettings,
  statusOfConnectionState,
  RECONNECT_MERGE_MS,
  type RealtimeClient,
  type RealtimeSettings,
} from './realtimeConnection';
export { currentConnection } from './currentClient';
export { startWatchdog, stopWatchdog } from './watchdog';
export { useRealtimeConnectionKeeper, reconnectDelay } from './useRealtimeConnectionKeeper';
export { WorkspaceChannelSync, workspaceChannelName } from './WorkspaceChannelSync';
export { useWorkspaceChannelSync } from './useWorkspaceChannelSync';
export { dispatchRealtimeEvent, WORKSPACE_EVENTS } from './realtimeEventDispatcher';
export { preparePayload, unwrapEntity, entityRecord, idFromRecordOrMeta, type UnwrappedPayload } from './payloadReaders';
