import { notifications } from '@mantine/notifications';
import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { renderWithKit } from '../kit/testing/renderWithKit';
import { useAppSettingsStore } from '../kit';
import { installFakeBridge, type BridgeCall } from '../platform/testing/fakeBridge';
import { entryFigures, RequestLogViewer, statusTone } from './RequestLogViewer';
import { formatLogTimestamp } from './logTimestamp';
import type { RequestLogEntry } from './requestLogCommands';

function entry(index: number, fields: Partial<RequestLogEntry> = {}): RequestLogEntry {
  return {
    timestampUtc: new Date(Date.UTC(2026, 11, 14, 12, 0, 0) - index * 1000).toISOString(),
    method: 'GET',
    url: `http://127.0.0.1/item/${index}`,
    status: 200,
    statusText: 'OK',
    timeMs: 10,
    sizeBytes: 5,
    clientIp: null,
    userId: null,
    userLabel: null,
    useProxy: false,
    error: null,
    ...fields,
  };
}

let bridge: ReturnType<typeof installFakeBridge> | undefined;
afterEach(() => {
  bridge?.remove();
  bridge = undefined;
  useAppSettingsStore.getState().setLogTimezone('UTC');
  act(() => notifications.clean());
});

describe('formatLogTimestamp', () => {
  it.each([
    ['midnight on a 24-hour clock reads 00', '2026-12-14T00:30:05Z', 'UTC', /Dec 14, 2026, 00:30:05 UTC/],
    ['nine fraction digits with +00:00', '2026-12-14T15:30:35.123456789+00:00', 'UTC', /Dec 14, 2026, 15:30:35 UTC/],
    ['another zone moves the date', '2026-12-14T23:30:00Z', 'Asia/Tokyo', /Dec 15, 2026, 08:30:00/],
    ['a zone the platform does not know gives ISO text', '2026-12-14T23:30:00Z', 'Mars/Olympus', /^2026-12-14T23:30:00\.000Z$/],
    ['text that is no date comes back unchanged', 'yesterday-ish', 'UTC', /^yesterday-ish$/],
  ])('%s', (_case, text, zone, expected) => {
    expect(formatLogTimestamp(text, zone)).toMatch(expected);
    expect(formatLogTimestamp(text, zone)).not.toMatch(/, 24:/);
  });
});

describe('log rows', () => {
  it.each([
    [entry(0, { timeMs: 12.6, sizeBytes: 42 }), '13 ms · 42 B', 'success'],
    [entry(0, { status: 0, timeMs: 20000, sizeBytes: 0, error: 'NetworkError: refused' }), '20000 ms · 0 B · NetworkError: refused', 'warning'],
    [entry(0, { status: 404, useProxy: true }), '10 ms · 5 B · proxy', 'danger'],
    [entry(0, { status: 302 }), '10 ms · 5 B', 'muted'],
  ])('figures and status colour of %#', (logEntry, figures, tone) => {
    expect(entryFigures(logEntry)).toBe(figures);
    expect(statusTone(logEntry.status)).toBe(tone);
  });
});

/** A desktop bridge holding `log` that answers the save dialog with `savePath`. */
function desktopWithLog(
  log: RequestLogEntry[],
  options: { savePath?: string | null; writeRefusal?: string; clearFails?: boolean; reloadFails?: boolean } = {},
) {
  let cleared = false;
  bridge = installFakeBridge(({ cmd, args }: BridgeCall) => {
    switch (cmd) {
      case 'get_request_logs':
        if (cleared && options.reloadFails) throw new Error('log unreadable');
        return cleared ? [] : log;
      case 'clear_request_logs_cmd':
        if (options.clearFails) throw new Error('permission denied');
        cleared = true;
        return null;
      case 'plugin:dialog|save':
        return options.savePath ?? null;
      case 'plugin:fs|write_text_file':
        if (options.writeRefusal) throw new Error(options.writeRefusal);
        return null;
      default:
        throw new Error(`unexpected ${cmd} ${JSON.stringify(args)}`);
    }
  });
  return bridge;
}

async function clearThroughConfirm() {
  fireEvent.click(screen.getByRole('button', { name: 'Clear logs' }));
  const dialog = await screen.findByRole('dialog', { name: 'Clear all request logs?' });
  fireEvent.click(within(dialog).getByRole('button', { name: 'Clear all logs' }));
}

describe('RequestLogViewer', () => {
  it('shows the newest 150 of a longer log and exports exactly those through the save dialog', async () => {
    const log = Array.from({ length: 400 }, (_, index) => entry(index));
    const { calls } = desktopWithLog(log, { savePath: '/tmp/out.json' });
    useAppSettingsStore.getState().setLogTimezone('Asia/Tokyo');
    renderWithKit(<RequestLogViewer />);
    await waitFor(() => expect(screen.getAllByRole('listitem')).toHaveLength(150));
    expect(calls[0]).toEqual({ cmd: 'get_request_logs', args: { limit: 150 } });

    fireEvent.click(screen.getByRole('button', { name: 'Export logs' }));
    await screen.findByText('Request logs exported');
    const save = calls.find((call) => call.cmd === 'plugin:dialog|save')!;
    expect(save.args.options.defaultPath).toMatch(/^vorq-request-logs-\d{4}-\d{2}-\d{2}\.json$/);
    const written = calls.find((call) => call.cmd === 'plugin:fs|write_text_file')!;
    expect(written.args.path).toBe('/tmp/out.json');
    const exported = JSON.parse(written.args.contents as string);
    expect(exported).toMatchObject({ timeZone: 'Asia/Tokyo', count: 150 });
    expect(exported.exportedAt).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/);
    expect(exported.logs.map((logged: RequestLogEntry) => logged.url)).toEqual(log.slice(0, 150).map((logged) => logged.url));
    expect(exported.logs[0].timestampLocal).toBe(formatLogTimestamp(log[0]!.timestampUtc, 'Asia/Tokyo'));
  });

  it('says nothing when the save dialog is cancelled', async () => {
    const { calls } = desktopWithLog([entry(0)], { savePath: null });
    renderWithKit(<RequestLogViewer />);
    await screen.findByText('http://127.0.0.1/item/0');
    fireEvent.click(screen.getByRole('button', { name: 'Export logs' }));
    await waitFor(() => expect(calls.some((call) => call.cmd === 'plugin:dialog|save')).toBe(true));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Export logs' })).not.toHaveAttribute('data-loading'));
    expect(screen.queryByText('Request logs exported')).toBeNull();
    expect(screen.queryByText('Could not export request logs')).toBeNull();
  });

  it.each([
    ['outside the writable folders', 'forbidden path: /mnt/disk/out.json', 'Vorq can save only inside your home folder. Choose a folder there, such as Downloads.'],
    ['refused by the system', 'failed to write /mnt/disk/out.json: No space left on device', 'No space left on device.'],
  ])('says why an export %s was not saved', async (_case, writeRefusal, why) => {
    desktopWithLog([entry(0)], { savePath: '/mnt/disk/out.json', writeRefusal });
    renderWithKit(<RequestLogViewer />);
    await screen.findByText('http://127.0.0.1/item/0');
    fireEvent.click(screen.getByRole('button', { name: 'Export logs' }));
    expect(await screen.findByText(`The file was not saved: ${why}`)).toBeInTheDocument();
    expect(screen.getByText('Could not export request logs')).toBeInTheDocument();
    expect(screen.queryByText('Request logs exported')).toBeNull();
  });

  it.each([
    ['a clear whose reload works', { reloadFails: false }],
    ['a clear whose reload fails is still reported done', { reloadFails: true }],
  ])('%s: the list empties', async (_case, options) => {
    desktopWithLog([entry(0), entry(1)], options);
    renderWithKit(<RequestLogViewer />);
    await screen.findByText('http://127.0.0.1/item/1');
    await clearThroughConfirm();
    await screen.findByText('Request logs cleared');
    await screen.findByText('No requests logged yet.');
    expect(screen.queryByText('Could not clear request logs')).toBeNull();
  });

  it('a refused clear keeps the list and says so', async () => {
    desktopWithLog([entry(0)], { clearFails: true });
    renderWithKit(<RequestLogViewer />);
    await screen.findByText('http://127.0.0.1/item/0');
    await clearThroughConfirm();
    await screen.findByText('Could not clear request logs');
    expect(screen.getByText('http://127.0.0.1/item/0')).toBeInTheDocument();
  });

  it('in a plain browser shows only the notice', () => {
    renderWithKit(<RequestLogViewer />);
    expect(screen.getByText('Request logs are available in the desktop app.')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Export logs' })).toBeNull();
  });
});
