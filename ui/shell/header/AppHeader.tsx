import { ActionIcon, Divider, Tooltip } from '@mantine/core';
import { useQueryClient } from '@tanstack/react-query';
import { useState, type ReactNode } from 'react';
import { BrandLogo, ThemeMenu } from '../../kit';
import { OPEN_AUTO_REQUEST_EVENT } from '../../requests';
import { ResponsePlacementToggle } from '../../responses';
import {
  InvitationsInbox,
  InviteMembersDialog,
  serviceQueries,
  UserPlusIcon,
  useActiveWorkspace,
  useWorkspaceInvitations,
  WorkspaceSwitcher,
} from '../../workspaces';
import { AccountMenu } from './AccountMenu';
import { ZapIcon } from './headerIcons';
import { RealtimeChip } from './RealtimeChip';
import './header.css';

export interface AppHeaderProps {
  /** The account menu's update check (see `AccountMenu`). */
  renderUpdateCheck?: (onCheckStart: () => void) => ReactNode;
}

/** The bar across the top of the workspace page. */
export function AppHeader({ renderUpdateCheck }: AppHeaderProps) {
  const { activeId, active } = useActiveWorkspace();
  const [inviteOpen, setInviteOpen] = useState(false);
  const invitations = useWorkspaceInvitations(inviteOpen ? activeId : null);
  const hasWorkspace = activeId !== null;
  const queryClient = useQueryClient();
  const openInviteDialog = () => {
    // Opening reads the list again, so an invitation answered since the last
    // look shows its new state.
    if (activeId !== null) {
      void queryClient.invalidateQueries({ queryKey: serviceQueries.workspaceInvitations(activeId).queryKey, refetchType: 'none' });
    }
    setInviteOpen(true);
  };

  return (
    <header className="vq-app-header">
      <div className="vq-app-header__left">
        <BrandLogo size={26} subtitle="API Client · by Nolt" />
        <Divider orientation="vertical" className="vq-app-header__divider" />
        <div data-tour="workspace-switcher">
          <WorkspaceSwitcher />
        </div>
      </div>
      <div className="vq-app-header__centre">{active?.isInvited && <InvitedChip />}</div>
      <div className="vq-header-actions">
        <RealtimeChip />
        <Divider orientation="vertical" className="vq-app-header__divider" />
        <ActionIcon
          radius="xl"
          variant="default"
          className="vq-header-action-btn"
          aria-label="Auto request all endpoints"
          data-tour="auto-request-btn"
          disabled={!hasWorkspace}
          onClick={() => window.dispatchEvent(new Event(OPEN_AUTO_REQUEST_EVENT))}
        >
          <ZapIcon />
        </ActionIcon>
        <ActionIcon
          radius="xl"
          variant="default"
          className="vq-header-action-btn"
          aria-label="Invite to workspace"
          disabled={!hasWorkspace || (active?.isInvited ?? false)}
          onClick={openInviteDialog}
        >
          <UserPlusIcon />
        </ActionIcon>
        <InvitationsInbox triggerClassName="vq-header-action-btn" />
        <ThemeMenu triggerClassName="vq-header-action-btn" />
        <ResponsePlacementToggle />
        <AccountMenu renderUpdateCheck={renderUpdateCheck} />
      </div>
      <InviteMembersDialog
        isOpen={inviteOpen}
        workspaceId={activeId}
        workspaceName={active?.name}
        invitations={invitations.data ?? []}
        invitationsLoading={inviteOpen && invitations.isPending}
        onClose={() => setInviteOpen(false)}
      />
    </header>
  );
}

function InvitedChip() {
  return (
    <Tooltip label="Invited workspace member">
      <span className="vq-invited-chip">
        <UserPlusIcon size={13} /> Invited
      </span>
    </Tooltip>
  );
}
