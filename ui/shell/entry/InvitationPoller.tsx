import { useQueryClient } from '@tanstack/react-query';
import { useEffect } from 'react';
import { hasMemberSession, serviceQueries } from '../../workspaces';

export const INVITATION_POLL_MS = 5 * 60 * 1000;

/**
 * Refreshes the member's invitations at once and every five minutes. Only a
 * member signed in when the page starts is polled; a later sign-in fetches
 * the invitations itself.
 */
export function InvitationPoller() {
  const queryClient = useQueryClient();

  useEffect(() => {
    if (!hasMemberSession()) return;
    const refetch = () => void queryClient.refetchQueries({ queryKey: serviceQueries.myInvitations().queryKey });
    refetch();
    const timer = window.setInterval(refetch, INVITATION_POLL_MS);
    return () => window.clearInterval(timer);
  }, [queryClient]);

  return null;
}
