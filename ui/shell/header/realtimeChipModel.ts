import type { RealtimeStatus } from '../../workspaces';

export type RealtimeChipTone = 'live' | 'syncing' | 'offline' | 'broken';

const CHIP: Record<RealtimeStatus, { tone: RealtimeChipTone; label: string }> = {
  connected: { tone: 'live', label: 'Live' },
  connecting: { tone: 'syncing', label: 'Connecting' },
  idle: { tone: 'offline', label: 'Offline' },
  unconfigured: { tone: 'offline', label: 'Not configured' },
  disconnected: { tone: 'offline', label: 'Disconnected' },
  unavailable: { tone: 'offline', label: 'Unavailable' },
  failed: { tone: 'broken', label: 'Connection failed' },
};

/** How the header's chip shows a realtime status: its colour class and its words. */
export function realtimeChipOf(status: RealtimeStatus): { tone: RealtimeChipTone; label: string } {
  return CHIP[status];
}
