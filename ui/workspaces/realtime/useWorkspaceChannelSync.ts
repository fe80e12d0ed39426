/**
 * Follows the active workspace's realtime channel while the page shows it:
 * subscribes again on a workspace switch and after every reconnect, and
 * lets queued events through once the page's tree is the workspace's.
 */
import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef } from 'react';
import { hasMemberSession } from '../service/memberSession';
import { toNumber, type EntityId } from '../service/records';
import { connectRealtime } from './realtimeConnection';
import { useRealtimeStatusStore } from './realtimeStatusStore';
import { WorkspaceChannelSync } from './WorkspaceChannelSync';

export interface ChannelSyncOptions {
  /** The cached tree belongs to this workspace. */
  enabled: boolean;
}

export function useWorkspaceChannelSync(workspaceId: EntityId | null | undefined, { enabled }: ChannelSyncOptions): void {
  const queryClient = useQueryClient();
  const reconnectSession = useRealtimeStatusStore((state) => state.reconnectSession);
  const id = toNumber(workspaceId) ?? null;
  const sync = useRef<WorkspaceChannelSync | null>(null);
  const enabledNow = useRef(enabled);
  enabledNow.current = enabled;

  useEffect(() => {
    if (id === null || !hasMemberSession()) return;
    const client = connectRealtime();
    if (!client) return;
    const current = new WorkspaceChannelSync({
      client,
      cache: queryClient,
      workspaceId: id,
      enabled: enabledNow.current,
    });
    current.start();
    sync.current = current;
    return () => {
      current.stop();
      if (sync.current === current) sync.current = null;
    };
  }, [id, reconnectSession, queryClient]);

  useEffect(() => {
    sync.current?.setEnabled(enabled);
  }, [enabled, id, reconnectSession]);
}
