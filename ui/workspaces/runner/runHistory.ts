/**
 * The rows of a run and their copy on the device: the last results of each
 * project, per workspace, so reopening the dialog shows them again.
 */
import { normalizeMethod } from '../../requests';
import { nameText, type EntityId } from '../service/records';
import type { AutoRequestTarget } from './runTargets';

export type RowStatus = 'idle' | 'running' | 'success' | 'error' | 'skipped';

export interface AutoRequestResult {
  target: AutoRequestTarget;
  status: RowStatus;
  statusCode: number | null;
  message: string | null;
  durationMs: number | null;
}

export interface AutoRequestHistoryEntry {
  requestId: number;
  name: string;
  method: string;
  url: string;
  status: RowStatus;
  statusCode: number | null;
  message: string | null;
  durationMs: number | null;
}

export const HISTORY_KEY_PREFIX = 'vorq-auto-request-history:';

export function historyKey(workspaceId: EntityId, projectId: EntityId): string {
  return `${HISTORY_KEY_PREFIX}${workspaceId}:${projectId}`;
}

/** What a row shows of its request. */
export function targetSummary(target: AutoRequestTarget): { name: string; method: string; url: string } {
  const { request } = target;
  return { name: nameText(request.name), method: normalizeMethod(request.method), url: nameText(request.url) };
}

export function idleRow(target: AutoRequestTarget): AutoRequestResult {
  return { target, status: 'idle', statusCode: null, message: null, durationMs: null };
}

const finishedStatuses = new Set<unknown>(['success', 'error', 'skipped']);
const numberOrNull = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : null);
const textOrNull = (value: unknown) => (typeof value === 'string' ? value : null);
const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** The stored entries; a missing, unreadable or non-list value reads as none. */
export function readHistory(storage: Pick<Storage, 'getItem'>, workspaceId: EntityId, projectId: EntityId): Record<string, unknown>[] {
  try {
    const parsed: unknown = JSON.parse(storage.getItem(historyKey(workspaceId, projectId)) ?? 'null');
    return Array.isArray(parsed) ? parsed.filter(isObject) : [];
  } catch {
    return [];
  }
}

/**
 * Every target as a row, taking the result stored for its request id. A
 * stored "running" row belongs to a run that a reload or a closed window cut
 * short, so it reads as idle, like a request without a stored result.
 */
export function rowsFromHistory(targets: readonly AutoRequestTarget[], history: readonly Record<string, unknown>[]): AutoRequestResult[] {
  const byId = new Map<number, Record<string, unknown>>();
  for (const entry of history) {
    const id = Number(entry.requestId);
    if (Number.isFinite(id) && !byId.has(id)) byId.set(id, entry);
  }
  return targets.map((target) => {
    const entry = byId.get(target.requestId);
    if (!entry || !finishedStatuses.has(entry.status)) return idleRow(target);
    return {
      target,
      status: entry.status as RowStatus,
      statusCode: numberOrNull(entry.statusCode),
      message: textOrNull(entry.message),
      durationMs: numberOrNull(entry.durationMs),
    };
  });
}

export function historyEntries(rows: readonly AutoRequestResult[]): AutoRequestHistoryEntry[] {
  return rows.map(({ target, status, statusCode, message, durationMs }) => ({
    requestId: target.requestId,
    ...targetSummary(target),
    status,
    statusCode,
    message,
    durationMs,
  }));
}

/** Replaces the project's stored rows; a full or unavailable storage only loses the copy. */
export function writeHistory(
  storage: Pick<Storage, 'setItem'>,
  workspaceId: EntityId,
  projectId: EntityId,
  rows: readonly AutoRequestResult[],
): void {
  try {
    storage.setItem(historyKey(workspaceId, projectId), JSON.stringify(historyEntries(rows)));
  } catch {
    // The rows on screen stay right; only the copy on the device is older.
  }
}

/** Rows that have finished, one way or another. */
export function completedCount(rows: readonly AutoRequestResult[]): number {
  return rows.filter((row) => finishedStatuses.has(row.status)).length;
}

export function progressPercent(completed: number, total: number): number {
  return total === 0 ? 0 : Math.round((completed * 100) / total);
}
