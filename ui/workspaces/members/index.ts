// Workspace switcher, invitations sent and received.
export { WorkspaceSwitcher, OPEN_CREATE_WORKSPACE_EVENT, deleteFallback } from './WorkspaceSwitcher';
export { workspaceInitials } from './workspaceInitials';
export { InviteMembersDialog, type InviteMembersDialogProps } from './InviteMembersDialog';
export { InvitationsInbox, pendingCount } from './InvitationsInbox';
export { formatShortDateTime } from './formatShortDateTime';
export { UserPlusIcon } from './memberIcons';
