import type { MemberProfile } from '../../workspaces';

export interface RequestLogUser {
  userId: string | null;
  userLabel: string | null;
}

/**
 * Who the request log stamps on new entries: identified by mobile number,
 * else email; labelled by name, mobile or email. Nobody without a profile.
 */
export function requestLogUserFor(profile: MemberProfile | null | undefined): RequestLogUser {
  if (!profile) return { userId: null, userLabel: null };
  return {
    userId: profile.mobile ?? profile.email ?? null,
    userLabel: profile.name ?? profile.mobile ?? profile.email ?? 'Member',
  };
}
