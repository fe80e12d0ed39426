import { useWorkspacePageState } from './useWorkspacePageState';
import { WorkspacePageView } from './WorkspacePageView';

/** The main screen of a signed-in member. */
export function WorkspacePage({ isBootstrapping = false }: { isBootstrapping?: boolean }) {
  const state = useWorkspacePageState();
  return <WorkspacePageView state={state} isBootstrapping={isBootstrapping} />;
}
