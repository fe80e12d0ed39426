import { RealtimeConnectionKeeper, SessionExpiredModal } from '../../../workspaces';
import { UpdateDialogs } from '../../../updates';

/**
 * The parts every screen mounts once the first screen is on show: the
 * realtime connection's keeper, the session-ended notice and the update
 * dialogs. Their chunk holds only what they use.
 */
export function AfterFirstPaint() {
  return (
    <>
      <SessionExpiredModal />
      <RealtimeConnectionKeeper />
      <UpdateDialogs />
    </>
  );
}
