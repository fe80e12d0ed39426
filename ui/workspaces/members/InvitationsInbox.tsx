import { ActionIcon, Badge, Button, Indicator, Loader, Popover } from '@mantine/core';
import { useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { showErrorToast, showSuccessToast } from '../../kit';
import { useAnswerInvitation } from '../mutations/accountMutations';
import { formatApiError } from '../service/apiEnvelope';
import { serviceQueries, useMyInvitations } from '../service/queries';
import type { ReceivedInvitation } from '../service/workspaceApi';
import { formatShortDateTime } from './formatShortDateTime';
import { BellIcon, RefreshIcon } from './memberIcons';
import { useRefreshCooldown } from './refreshCooldown';
import './members.css';

export function pendingCount(invitations: ReceivedInvitation[] | undefined): number {
  return (invitations ?? []).filter((invitation) => invitation.status === 'pending').length;
}

/** The header's bell: invitations addressed to the member, to accept or reject. */
export function InvitationsInbox({ triggerClassName }: { triggerClassName?: string }) {
  const query = useMyInvitations();
  const cache = useQueryClient();
  const answer = useAnswerInvitation();
  const pending = pendingCount(query.data);
  const refetch = useCallback(
    () => cache.refetchQueries({ queryKey: serviceQueries.myInvitations().queryKey, exact: true }),
    [cache],
  );
  const { coolingDown, press } = useRefreshCooldown(refetch);

  const respond = async (invitation: ReceivedInvitation, status: 'accepted' | 'rejected') => {
    try {
      await answer.mutateAsync({ invitationId: invitation.id, status });
      showSuccessToast(status === 'accepted' ? 'Invitation accepted' : 'Invitation rejected');
    } catch (error) {
      showErrorToast(formatApiError(error));
    }
  };

  return (
    <Popover trapFocus position="bottom-end" offset={10} width={340} withinPortal withOverlay overlayProps={{ backgroundOpacity: 0 }}>
      <Popover.Target>
        <Indicator label={pending} disabled={pending === 0} color="danger" size={16} offset={4}>
          <ActionIcon radius="xl" variant="default" className={triggerClassName} aria-label="Invitations">
            <span className={pending > 0 ? 'vq-inbox-bell vq-inbox-bell--ringing' : 'vq-inbox-bell'}>
              <BellIcon ringing={pending > 0} />
            </span>
          </ActionIcon>
        </Indicator>
      </Popover.Target>
      <Popover.Dropdown className="vq-inbox" aria-label="Notifications">
        <header className="vq-inbox__head">
          <div>
            <h3 className="vq-inbox__title">
              Notifications {pending > 0 && <Badge size="xs" color="danger">{pending}</Badge>}
            </h3>
            <p className="vq-inbox__sub">Workspace invitations</p>
          </div>
          <ActionIcon
            variant="subtle"
            color="gray"
            aria-label="Refresh notifications"
            disabled={query.isFetching || coolingDown}
            onClick={press}
          >
            <span className={query.isFetching ? 'vq-spin' : undefined}>
              <RefreshIcon size={14} />
            </span>
          </ActionIcon>
        </header>
        <div className="vq-inbox__body">
          {query.isPending ? (
            <Loader size="sm" />
          ) : query.isError ? (
            <div className="vq-inbox__empty">
              <p>Could not load invitations</p>
              <Button size="xs" variant="default" onClick={() => void query.refetch()}>
                Retry
              </Button>
            </div>
          ) : query.data.length === 0 ? (
            <div className="vq-inbox__empty">
              <p>All caught up</p>
              <p className="vq-inbox__sub">When someone invites you to a workspace it will show up here.</p>
            </div>
          ) : (
            <ul className="vq-inbox__list">
              {query.data.map((invitation) => (
                <li key={String(invitation.id)} className="vq-inbox__row">
                  <p className="vq-inbox__line">Invitation to join {invitation.workspace || 'a workspace'}</p>
                  <p className="vq-inbox__sub">{formatShortDateTime(invitation.created_at ?? '')}</p>
                  {invitation.status === 'pending' ? (
                    <div className="vq-inbox__actions">
                      <Button size="xs" disabled={answer.isPending} onClick={() => void respond(invitation, 'accepted')}>
                        Accept
                      </Button>
                      <Button size="xs" variant="default" disabled={answer.isPending} onClick={() => void respond(invitation, 'rejected')}>
                        Reject
                      </Button>
                    </div>
                  ) : (
                    <Badge size="sm" variant="light" color={invitation.status === 'accepted' ? 'success' : 'danger'}>
                      {invitation.status}
                    </Badge>
                  )}
                </li>
              ))}
            </ul>
          )}
        </div>
      </Popover.Dropdown>
    </Popover>
  );
}
