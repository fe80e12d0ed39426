import { useActiveWorkspace } from './useActiveWorkspace';
import { useRealtimeConnectionKeeper } from '../realtime/useRealtimeConnectionKeeper';

/** Mounted once for the whole app; keeps the realtime connection and renders nothing. */
export function RealtimeConnectionKeeper() {
  const { activeId } = useActiveWorkspace();
  useRealtimeConnectionKeeper(activeId);
  return null;
}
