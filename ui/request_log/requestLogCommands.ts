/**
 * The page's side of the back end's request-log commands. Desktop only:
 * in a plain browser there is no log and these calls reject.
 */
import { invoke } from '../platform';

/** One sent request as the log keeps it. */
export interface RequestLogEntry {
  timestampUtc: string;
  method: string;
  url: string;
  /** 0 for a send that failed or was cancelled. */
  status: number;
  statusText: string;
  timeMs: number;
  sizeBytes: number;
  clientIp: string | null;
  userId: string | null;
  userLabel: string | null;
  useProxy: boolean;
  error: string | null;
}

/** The newest entries first, at most `limit` of them. */
export function fetchRequestLogs(limit = 100): Promise<RequestLogEntry[]> {
  return invoke<RequestLogEntry[]>('get_request_logs', { limit });
}

/** Deletes the whole log; rejects with the back end's error text. */
export async function clearRequestLogs(): Promise<void> {
  await invoke('clear_request_logs_cmd');
}

/** Sets who new entries are stamped with; null clears a field. */
export async function setRequestLogUser(userId: string | null, userLabel: string | null): Promise<void> {
  await invoke('set_request_log_user_cmd', { userId, userLabel });
}
