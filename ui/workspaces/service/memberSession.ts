/**
 * The member session: the token kept under `memberSession` in local storage,
 * and how a session ends (`expireSession`). A burst of 401 answers ends the
 * session once: a one-shot flag stays set until the member starts signing in
 * again (`resetSessionExpiry`).
 */
import { queryClient } from './queryClient';
import { useSessionExpiredStore } from './sessionExpiredStore';

export const MEMBER_SESSION_KEY = 'memberSession';

function storage(): Storage | null {
  try {
    return typeof window === 'undefined' ? null : window.localStorage;
  } catch {
    return null;
  }
}

function storedSessionText(): string | null {
  try {
    return storage()?.getItem(MEMBER_SESSION_KEY) ?? null;
  } catch {
    return null;
  }
}

/** The stored member token, trimmed, or null when none can be read. */
export function readMemberToken(): string | null {
  const text = storedSessionText();
  if (text === null) return null;
  try {
    const record = JSON.parse(text) as unknown;
    if (typeof record !== 'object' || record === null || Array.isArray(record)) return null;
    const token = (record as { member_token?: unknown }).member_token;
    return typeof token === 'string' && token.trim() ? token.trim() : null;
  } catch {
    return null;
  }
}

export function isSignedIn(): boolean {
  return readMemberToken() !== null;
}

/**
 * Whether the session key holds any text. Routing and query enabling test
 * only this, not whether the token inside can be read.
 */
export function hasMemberSession(): boolean {
  const text = storedSessionText();
  return text !== null && text !== '';
}

/** Stores the token; true only when it reads back the same. */
export function saveMemberToken(token: string): boolean {
  const trimmed = token.trim();
  const store = storage();
  if (!trimmed || !store) return false;
  try {
    store.setItem(MEMBER_SESSION_KEY, JSON.stringify({ member_token: trimmed }));
  } catch {
    return false;
  }
  return readMemberToken() === trimmed;
}

let teardownRealtime: () => void = () => {};

/**
 * The realtime layer registers how to tear its client down (watchdog
 * included) and mark itself "unconfigured" when a session ends.
 */
export function setRealtimeTeardown(teardown: () => void): void {
  teardownRealtime = teardown;
}

let endingSession = false;

export interface ExpireSessionOptions {
  reason?: 'unauthorized' | 'manual';
  /** The caller stays where it is: no notice, no redirect. */
  skipRedirect?: boolean;
}

function expireCookies(): void {
  const host = window.location.hostname;
  for (const cookie of document.cookie.split(';')) {
    const name = cookie.split('=')[0]?.trim();
    if (!name) continue;
    const expired = `${encodeURIComponent(name)}=;expires=Thu, 01 Jan 1970 00:00:00 GMT`;
    document.cookie = `${expired};path=/`;
    if (host) {
      document.cookie = `${expired};path=/;domain=${host}`;
      document.cookie = `${expired};path=/;domain=.${host}`;
    }
  }
}

/** Ends the member session: token, cookies, realtime client and query cache. */
export function expireSession({ reason = 'unauthorized', skipRedirect = false }: ExpireSessionOptions = {}): void {
  if (endingSession) return;
  endingSession = true;
  const onSignInPage = typeof window !== 'undefined' && window.location.pathname.startsWith('/login');

  if (reason === 'unauthorized' && !skipRedirect && !onSignInPage) useSessionExpiredStore.getState().open();

  try {
    storage()?.removeItem(MEMBER_SESSION_KEY);
  } catch {
    // A store that refuses removal leaves nothing else to do here.
  }
  if (typeof document !== 'undefined') expireCookies();
  teardownRealtime();
  queryClient.clear();

  if (reason === 'manual' && !skipRedirect && !onSignInPage) {
    // A full page load: nothing of the old session survives in memory.
    window.location.replace('/login');
    return;
  }
  if (skipRedirect || onSignInPage) endingSession = false;
}

/** Signs the member out on this device; the service is not told. */
export function signOut(): { status: true } {
  expireSession({ reason: 'manual' });
  return { status: true };
}

/** Lets the next 401 end a session again and closes the notice. */
export function resetSessionExpiry(): void {
  endingSession = false;
  useSessionExpiredStore.getState().close();
}
