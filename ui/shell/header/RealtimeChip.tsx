import { UnstyledButton } from '@mantine/core';
import { reconnectRealtime, useRealtimeStatusStore } from '../../workspaces';
import { SignalIcon } from './headerIcons';
import { realtimeChipOf } from './realtimeChipModel';

/** The live-update connection at a glance; pressing it reconnects. */
export function RealtimeChip() {
  const status = useRealtimeStatusStore((state) => state.status);
  const { tone, label } = realtimeChipOf(status);
  return (
    <UnstyledButton
      className={`vq-realtime-chip vq-realtime-chip--${tone}`}
      data-tour="realtime-status-btn"
      data-status={status}
      title="Reconnect"
      aria-label={`Realtime: ${label}. Reconnect`}
      onClick={() => void reconnectRealtime()}
    >
      <span className="vq-realtime-chip__dot" />
      <span className="vq-realtime-chip__icon">
        <SignalIcon size={13} />
      </span>
      <span className="vq-realtime-chip__label">{label}</span>
    </UnstyledButton>
  );
}
