import { saveJsonFile, type SaveResult } from '../kit';
import { formatLogTimestamp } from './logTimestamp';
import type { RequestLogEntry } from './requestLogCommands';

export interface RequestLogExport {
  exportedAt: string;
  timeZone: string;
  count: number;
  logs: Array<RequestLogEntry & { timestampLocal: string }>;
}

export function buildRequestLogExport(entries: RequestLogEntry[], timeZone: string, now = new Date()): RequestLogExport {
  return {
    exportedAt: now.toISOString(),
    timeZone,
    count: entries.length,
    logs: entries.map((entry) => ({ ...entry, timestampLocal: formatLogTimestamp(entry.timestampUtc, timeZone) })),
  };
}

export function requestLogExportFileName(now = new Date()): string {
  return `vorq-request-logs-${now.toISOString().slice(0, 10)}.json`;
}

/** Saves the shown entries (newest first) through the save dialog. */
export function exportRequestLogs(entries: RequestLogEntry[], timeZone: string): Promise<SaveResult> {
  const now = new Date();
  return saveJsonFile(requestLogExportFileName(now), buildRequestLogExport(entries, timeZone, now));
}
