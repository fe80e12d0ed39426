/** The signed-in member's profile (GET /userInfo). */
import { isPlainObject } from './apiEnvelope';
import { serviceClient } from './serviceClient';
import { signInFailure } from './signIn';

export interface MemberProfile {
  name?: string;
  mobile?: string;
  email?: string;
}

export interface MemberProfileResult {
  status: boolean;
  message?: string;
  data?: MemberProfile;
}

function firstText(record: Record<string, unknown>, keys: readonly string[]): string | undefined {
  for (const key of keys) {
    const value = record[key];
    if (typeof value === 'string' && value.trim()) return value.trim();
  }
  return undefined;
}

/** Reads the profile of a reply; null when it names nobody. */
export function readMemberProfile(reply: unknown): MemberProfile | null {
  const record = isPlainObject(reply) && isPlainObject(reply.data) ? reply.data : reply;
  if (!isPlainObject(record)) return null;
  const profile: MemberProfile = {};
  const name = firstText(record, ['name', 'full_name', 'display_name']);
  const mobile = firstText(record, ['mobile', 'phone', 'cellphone']);
  const email = firstText(record, ['email']);
  if (name) profile.name = name;
  if (mobile) profile.mobile = mobile;
  if (email) profile.email = email;
  return name || mobile || email ? profile : null;
}

/** Interprets a GET /userInfo reply body. */
export function readMemberProfileResult(reply: unknown): MemberProfileResult {
  const body = isPlainObject(reply) ? reply : {};
  const status = typeof body.status === 'boolean' ? body.status : true;
  const message = typeof body.message === 'string' && body.message.trim() ? body.message.trim() : undefined;
  const profile = readMemberProfile(reply);
  if (!profile) return { status: false, message: message ?? 'Could not parse member info' };
  const result: MemberProfileResult = { status, data: profile };
  if (message) result.message = message;
  return result;
}

export async function fetchMemberProfile(): Promise<MemberProfileResult> {
  try {
    const reply = await serviceClient().get('/userInfo');
    return readMemberProfileResult(reply.data);
  } catch (error) {
    const failed = signInFailure(error);
    return { status: failed.status, message: typeof failed.message === 'string' ? failed.message : undefined };
  }
}
