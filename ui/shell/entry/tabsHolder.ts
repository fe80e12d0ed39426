/**
 * Whose open tabs, unsaved edits (variables included) and tree the page keeps in memory. They outlive a
 * session that the service ended, so that a member who signs in again finds
 * them as they were; another member who signs in on the same page must never
 * see them, neither in memory nor in the tabs this device remembers. The
 * holder is named by the session token it was last confirmed under and by
 * the member (mobile, else email) once the profile has loaded.
 */
import { useLayoutEffect, useReducer } from 'react';
import { forgetEnvironmentDrafts, forgetRememberedTabs, treeViewMemory, useRequestTabsStore } from '../../requests';
import { readMemberToken, useMemberInfo } from '../../workspaces';
import { requestLogUserFor } from './requestLogUser';

export interface TabsHolder {
  token: string | null;
  member: string | null;
}

/** The signed-in member as the profile names them: null when it failed or names nobody, undefined while it loads. */
export type ProfileMember = string | null | undefined;

export interface HolderDecision {
  holder: TabsHolder;
  /** The page may show what is in memory. */
  ready: boolean;
  /** What is in memory belongs to someone else (or to nobody known): drop it first. */
  forget: boolean;
}

export function decideTabsHolder(holder: TabsHolder, token: string | null, member: ProfileMember): HolderDecision {
  if (token === null) return { holder, ready: true, forget: false };
  if (holder.token === null || holder.token === token) {
    // What is in memory was made in this session.
    return { holder: { token, member: holder.member ?? member ?? null }, ready: true, forget: false };
  }
  // A new session: wait for its member before showing anything.
  if (member === undefined) return { holder, ready: false, forget: false };
  return { holder: { token, member }, ready: false, forget: member === null || member !== holder.member };
}

let holder: TabsHolder = { token: null, member: null };

/**
 * Whether the home screen may show the tabs in memory. After a new sign-in
 * it waits for the member's profile, and drops the tabs and edits of anyone
 * else before the screen can draw them.
 */
export function useTabsHolder(): boolean {
  const profile = useMemberInfo();
  const member: ProfileMember = profile.isError ? null : profile.data ? requestLogUserFor(profile.data).userId : undefined;
  const decision = decideTabsHolder(holder, readMemberToken(), member);
  const [, redraw] = useReducer((count: number) => count + 1, 0);

  useLayoutEffect(() => {
    if (decision.forget) {
      useRequestTabsStore.getState().forgetAll();
      forgetRememberedTabs();
      forgetEnvironmentDrafts();
      treeViewMemory.forgetAll();
    }
    const changed = decision.holder.token !== holder.token || decision.holder.member !== holder.member;
    holder = decision.holder;
    if (changed && !decision.ready) redraw();
  });

  return decision.ready;
}
