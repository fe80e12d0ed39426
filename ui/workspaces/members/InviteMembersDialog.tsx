import { ActionIcon, Badge, Button, Loader, Modal, TextInput, Tooltip } from '@mantine/core';
import { useState } from 'react';
import { ConfirmDialog, showErrorToast, showSuccessToast } from '../../kit';
import { useDeleteInvitation, useInviteMember } from '../mutations/accountMutations';
import { formatApiError } from '../service/apiEnvelope';
import type { EntityId } from '../service/records';
import type { SentInvitation } from '../service/workspaceApi';
import { formatShortDateTime } from './formatShortDateTime';
import { CloseIcon, PhoneIcon, TrashIcon, UserPlusIcon } from './memberIcons';
import './members.css';

export interface InviteMembersDialogProps {
  isOpen: boolean;
  workspaceId: EntityId | null | undefined;
  workspaceName?: string | null;
  invitations: SentInvitation[];
  invitationsLoading?: boolean;
  onClose(): void;
}

/** Wording of the remove confirmation: an accepted member is revoked, anything else cancelled. */
export function removeWording(status: string) {
  return status === 'accepted'
    ? { title: 'Revoke member access?', description: 'This user will immediately lose access to the workspace.', confirm: 'Revoke access', done: 'Access revoked' }
    : { title: 'Cancel this invitation?', description: 'They will lose access unless you send a new invite.', confirm: 'Cancel invitation', done: 'Invitation removed' };
}

/** Who an invitation went to: the trimmed name, else the mobile, else "Unknown". */
export function inviteeLabel(invitation: SentInvitation): string {
  return invitation.user?.name?.trim() || invitation.user?.mobile || 'Unknown';
}

export function InviteMembersDialog({
  isOpen,
  workspaceId,
  workspaceName,
  invitations,
  invitationsLoading = false,
  onClose,
}: InviteMembersDialogProps) {
  const [mobile, setMobile] = useState('');
  const [removing, setRemoving] = useState<SentInvitation | null>(null);
  const invite = useInviteMember(workspaceId);
  const remove = useDeleteInvitation(workspaceId);
  const hasWorkspace = workspaceId !== null && workspaceId !== undefined && workspaceId !== '';

  const sendInvite = async () => {
    const number = mobile.trim();
    if (number === '') {
      showErrorToast('Mobile number is required');
      return;
    }
    if (!hasWorkspace) return;
    try {
      await invite.mutateAsync({ mobile: number });
      showSuccessToast('Invitation sent');
      setMobile('');
    } catch (error) {
      showErrorToast(formatApiError(error));
    }
  };

  const confirmRemove = async () => {
    if (!removing || !hasWorkspace) return;
    try {
      await remove.mutateAsync(removing.id);
    } catch (error) {
      showErrorToast(formatApiError(error));
      throw error;
    }
    showSuccessToast(removeWording(removing.status).done);
  };

  const wording = removeWording(removing?.status ?? '');

  return (
    <>
      <Modal opened={isOpen} onClose={onClose} withCloseButton={false} size="lg" centered padding={0}>
        <div className="vq-invite">
          <header className="vq-invite__head">
            <span className="vq-invite__tile">
              <UserPlusIcon size={18} />
            </span>
            <div className="vq-invite__titles">
              <h2 className="vq-invite__title">Invite members</h2>
              <p className="vq-invite__sub">{workspaceName ? `Workspace · ${workspaceName}` : 'Current workspace'}</p>
            </div>
            <ActionIcon variant="subtle" color="gray" aria-label="Close" onClick={onClose}>
              <CloseIcon />
            </ActionIcon>
          </header>

          <section className="vq-invite__section">
            <h3 className="vq-invite__section-title">Send invitation</h3>
            <div className="vq-invite__send">
              <TextInput
                className="vq-invite__field"
                leftSection={<PhoneIcon size={14} />}
                placeholder="09xxxxxxxxx"
                aria-label="Mobile number"
                value={mobile}
                onChange={(event) => setMobile(event.currentTarget.value)}
                onKeyDown={(event) => {
                  if (event.key === 'Enter') {
                    event.preventDefault();
                    void sendInvite();
                  }
                }}
              />
              <Button disabled={!hasWorkspace || invite.isPending} loading={invite.isPending} onClick={() => void sendInvite()}>
                Invite
              </Button>
            </div>
          </section>

          <section className="vq-invite__section">
            <h3 className="vq-invite__section-title">
              Invitations sent {invitations.length > 0 && <Badge size="sm" variant="light">{invitations.length}</Badge>}
            </h3>
            {invitationsLoading ? (
              <Loader size="sm" />
            ) : invitations.length === 0 ? (
              <div className="vq-invite__empty">
                <p>No invitations yet</p>
                <p className="vq-invite__muted">Invite teammates by their phone number to collaborate.</p>
              </div>
            ) : (
              <ul className="vq-invite__list">
                {invitations.map((invitation) => (
                  <li key={String(invitation.id)} className="vq-invite__row">
                    <div className="vq-invite__who">
                      <span className="vq-invite__name">{inviteeLabel(invitation)}</span>
                      <span className="vq-invite__muted">
                        {invitation.user?.mobile ?? ''} · {formatShortDateTime(invitation.created_at ?? '')}
                      </span>
                    </div>
                    <Badge size="sm" variant="light" color={invitation.status === 'accepted' ? 'success' : invitation.status === 'rejected' ? 'danger' : 'gray'}>
                      {invitation.status}
                    </Badge>
                    <Tooltip label={invitation.status === 'accepted' ? 'Revoke access' : 'Cancel invitation'}>
                      <ActionIcon
                        variant="subtle"
                        color="danger"
                        aria-label="Cancel invitation"
                        disabled={remove.isPending}
                        onClick={() => setRemoving(invitation)}
                      >
                        <TrashIcon size={14} />
                      </ActionIcon>
                    </Tooltip>
                  </li>
                ))}
              </ul>
            )}
          </section>

          <footer className="vq-invite__foot">
            <Button variant="default" onClick={onClose}>
              Close
            </Button>
          </footer>
        </div>
      </Modal>
      <ConfirmDialog
        isOpen={removing !== null}
        title={wording.title}
        description={wording.description}
        confirmLabel={wording.confirm}
        cancelLabel="Keep"
        confirmColor="danger"
        isConfirmLoading={remove.isPending}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={confirmRemove}
      />
    </>
  );
}
