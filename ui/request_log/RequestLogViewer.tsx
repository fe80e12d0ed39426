import { ActionIcon, Tooltip } from '@mantine/core';
import { useCallback, useEffect, useRef, useState } from 'react';
import { isDesktopApp } from '../platform';
import { ConfirmDialog, FileNotSavedError, showErrorToast, showFileNotSaved, showSuccessToast, StrokeIcon, useAppSettingsStore } from '../kit';
import { exportRequestLogs } from './exportRequestLogs';
import { formatLogTimestamp } from './logTimestamp';
import { clearRequestLogs, fetchRequestLogs, type RequestLogEntry } from './requestLogCommands';
import './requestLogViewer.css';

export const REQUEST_LOG_VIEW_LIMIT = 150;

export function statusTone(status: number): 'success' | 'danger' | 'warning' | 'muted' {
  if (status === 0) return 'warning';
  if (status >= 200 && status <= 299) return 'success';
  if (status >= 400) return 'danger';
  return 'muted';
}

/** The third line of a row: time, size, proxy and error. */
export function entryFigures(entry: RequestLogEntry): string {
  let text = `${Math.round(entry.timeMs)} ms · ${entry.sizeBytes} B`;
  if (entry.useProxy) text += ' · proxy';
  if (entry.error) text += ` · ${entry.error}`;
  return text;
}

/** The newest sends the desktop app logged, with export and clear. */
export function RequestLogViewer() {
  if (!isDesktopApp()) return <p className="vq-log-note">Request logs are available in the desktop app.</p>;
  return <DesktopRequestLogViewer />;
}

function DesktopRequestLogViewer() {
  const timeZone = useAppSettingsStore((state) => state.logTimezone);
  const [entries, setEntries] = useState<RequestLogEntry[]>([]);
  const [loading, setLoading] = useState(false);
  const [exporting, setExporting] = useState(false);
  const [confirmOpen, setConfirmOpen] = useState(false);
  const [clearing, setClearing] = useState(false);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const loaded = await fetchRequestLogs(REQUEST_LOG_VIEW_LIMIT);
      if (mounted.current) setEntries(loaded.slice(0, REQUEST_LOG_VIEW_LIMIT));
    } catch {
      // A failed load keeps the list as it was.
    } finally {
      if (mounted.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  const runExport = async () => {
    if (entries.length === 0) return;
    setExporting(true);
    try {
      const outcome = await exportRequestLogs(entries, timeZone);
      if (outcome.status === 'saved') showSuccessToast('Request logs exported');
    } catch (error) {
      if (error instanceof FileNotSavedError) showFileNotSaved('Could not export request logs', error);
      else showErrorToast('Could not export request logs');
    } finally {
      if (mounted.current) setExporting(false);
    }
  };

  // The clear is what the member asked for: once it succeeded the log is
  // empty whatever the reload after it does, so it is reported done.
  const runClear = async () => {
    setClearing(true);
    try {
      await clearRequestLogs();
    } catch {
      showErrorToast('Could not clear request logs');
      setClearing(false);
      return;
    }
    setEntries([]);
    showSuccessToast('Request logs cleared');
    setClearing(false);
    void load();
  };

  const isEmpty = entries.length === 0;
  return (
    <div className="vq-log">
      <div className="vq-log__head">
        <p className="vq-log__note">
          User-sent HTTP requests only (Zadarev Send / Auto request). App API calls are not logged. Timestamps in{' '}
          <span className="vq-log__mono">{timeZone}</span>.
        </p>
        <div className="vq-log__tools">
          <Tooltip label="Export logs">
            <ActionIcon variant="default" aria-label="Export logs" disabled={isEmpty} loading={exporting} onClick={() => void runExport()}>
              <StrokeIcon>
                <path d="M12 3v12M7 10l5 5 5-5M5 21h14" />
              </StrokeIcon>
            </ActionIcon>
          </Tooltip>
          <Tooltip label="Refresh logs">
            <ActionIcon variant="default" aria-label="Refresh logs" loading={loading} onClick={() => void load()}>
              <StrokeIcon>
                <path d="M21 12a9 9 0 1 1-3-6.7L21 8" />
                <path d="M21 3v5h-5" />
              </StrokeIcon>
            </ActionIcon>
          </Tooltip>
          <Tooltip label="Clear logs">
            <ActionIcon variant="default" color="danger" aria-label="Clear logs" disabled={isEmpty} onClick={() => setConfirmOpen(true)}>
              <StrokeIcon>
                <path d="M3 6h18M8 6V4h8v2M19 6l-1 14H6L5 6" />
              </StrokeIcon>
            </ActionIcon>
          </Tooltip>
        </div>
      </div>
      <div className="vq-log__list" role="list" aria-label="Request log">
        {isEmpty ? (
          <p className="vq-log__empty">No requests logged yet.</p>
        ) : (
          entries.map((entry, index) => <LogRow key={`${entry.timestampUtc}-${index}`} entry={entry} timeZone={timeZone} />)
        )}
      </div>
      <ConfirmDialog
        isOpen={confirmOpen}
        title="Clear all request logs?"
        description="This permanently removes all saved request logs from this device. This action cannot be undone."
        confirmLabel="Clear all logs"
        cancelLabel="Cancel"
        confirmColor="danger"
        isConfirmLoading={clearing}
        onOpenChange={setConfirmOpen}
        onConfirm={runClear}
      />
    </div>
  );
}

function LogRow({ entry, timeZone }: { entry: RequestLogEntry; timeZone: string }) {
  return (
    <div className="vq-log__row" role="listitem">
      <div className="vq-log__line">
        <span>{formatLogTimestamp(entry.timestampUtc, timeZone)}</span>
        <span className={`vq-log__status vq-log__status--${statusTone(entry.status)}`}>{entry.status === 0 ? 'ERR' : entry.status}</span>
        <span className="vq-log__method">{entry.method}</span>
        {entry.clientIp && <span>{entry.clientIp}</span>}
        {entry.userLabel && <span className="vq-log__user">· {entry.userLabel}</span>}
      </div>
      <div className="vq-log__url">{entry.url}</div>
      <div className="vq-log__figures">{entryFigures(entry)}</div>
    </div>
  );
}
