/**
 * Answers the protocol's private-channel step: the service signs the socket
 * id and channel name for a signed-in member. On the desktop the call goes
 * through the back end (`backendFetch`); in a browser through its fetch.
 */
import { isDesktopApp } from '../../platform';
import { isSuccessStatus } from '../../responses';
import { expireSession, readMemberToken } from '../service/memberSession';
import { backendFetch } from '../service/serviceClient';
import { isSessionExpiredOpen } from '../service/sessionExpiredStore';

export interface ChannelAuthorization {
  auth: string;
  channel_data?: string;
  shared_secret?: string;
}

interface AuthReply {
  status: number;
  data: unknown;
}

async function postAuthorization(url: string, token: string, body: string): Promise<AuthReply> {
  const headers = { Authorization: `Bearer ${token}`, Accept: 'application/json', 'Content-Type': 'application/json' };
  if (isDesktopApp()) {
    const reply = await backendFetch({ method: 'POST', url, headers, body });
    return { status: reply.status, data: reply.data };
  }
  const response = await fetch(url, { method: 'POST', headers, body });
  const text = await response.text();
  let data: unknown = text;
  try {
    data = text ? (JSON.parse(text) as unknown) : text;
  } catch {
    // Not JSON: handed on as text, which the protocol client refuses.
  }
  return { status: response.status, data };
}

/**
 * Asks the service at `apiBaseUrl` to sign `socketId` for `channelName`.
 * A 401 ends the member session.
 */
export async function authorizeChannel(apiBaseUrl: string, socketId: string, channelName: string): Promise<ChannelAuthorization> {
  const token = readMemberToken();
  if (isSessionExpiredOpen() || !token) throw new Error('Session expired');
  const url = `${apiBaseUrl.replace(/\/+$/, '')}/broadcasting/auth`;
  let reply: AuthReply;
  try {
    reply = await postAuthorization(url, token, JSON.stringify({ socket_id: socketId, channel_name: channelName }));
  } catch (error) {
    throw error instanceof Error ? error : new Error('Auth failed');
  }
  if (reply.status === 401) {
    expireSession({ reason: 'unauthorized' });
    throw new Error('Unauthorized');
  }
  if (!isSuccessStatus(reply.status)) throw new Error(`Auth failed (${reply.status})`);
  return reply.data as ChannelAuthorization;
}
