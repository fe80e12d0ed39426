import { Button } from '@mantine/core';
import { AppVersionChip } from '../../updates';

export interface WorkspaceToolbarProps {
  workspaceName: string | null;
  hasActiveWorkspace: boolean;
  isInvitedWorkspace: boolean;
  /** Enabled variables of the current project; a badge shows from one. */
  enabledVariableCount: number;
  /** Each action is offered only when its flow is wired. */
  onImport?: () => void;
  onOpenEnvironments?: () => void;
  onGenerateDocs?: () => void;
  /** Given only while the selection is a folder. */
  onNewRequest?: () => void;
}

/** The line above the tab bar: the workspace's name and its actions. */
export function WorkspaceToolbar({
  workspaceName,
  hasActiveWorkspace,
  isInvitedWorkspace,
  enabledVariableCount,
  onImport,
  onOpenEnvironments,
  onGenerateDocs,
  onNewRequest,
}: WorkspaceToolbarProps) {
  return (
    <div className="vq-workspace-toolbar">
      <div className="vq-workspace-toolbar__name">{workspaceName}</div>
      <div className="vq-workspace-toolbar__actions">
        <AppVersionChip />
        {onImport && (
          <Button size="xs" variant="default" disabled={!hasActiveWorkspace} onClick={onImport}>
            Import
          </Button>
        )}
        {onOpenEnvironments && (
          <Button
            size="xs"
            variant="default"
            disabled={!hasActiveWorkspace}
            data-tour="environments-btn"
            onClick={onOpenEnvironments}
            rightSection={
              enabledVariableCount > 0 ? (
                <span className="vq-toolbar-badge" aria-label={`${enabledVariableCount} enabled variables`}>
                  {enabledVariableCount}
                </span>
              ) : undefined
            }
          >
            Environments
          </Button>
        )}
        {onGenerateDocs && (
          <Button
            size="xs"
            variant="default"
            disabled={!hasActiveWorkspace || isInvitedWorkspace}
            data-tour="export-docs-btn"
            onClick={onGenerateDocs}
          >
            Generate docs
          </Button>
        )}
        {onNewRequest && (
          <Button size="xs" onClick={onNewRequest}>
            New request
          </Button>
        )}
      </div>
    </div>
  );
}
