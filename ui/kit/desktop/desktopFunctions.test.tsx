import { act, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderWithKit } from '../testing/renderWithKit';
import { openExternalUrl, revealInFolder, saveHtmlFile, saveJsonFile } from './desktopFunctions';
import { desktopServices } from './desktopServices';
import { FileNotSavedError, showFileNotSaved, type NotSavedReason } from './fileNotSaved';
import { showErrorToast } from '../feedback/toast';
import { ExportSuccessModal } from './ExportSuccessModal';

/** Marks the page as running inside the desktop shell. */
function onDesktop() {
  window.__VORQ_INTERNALS__ = {
    invoke: () => Promise.reject('no command expected'),
    channels: new Map(),
    events: new Map(),
    nextId: () => 1,
  };
}

afterEach(() => {
  delete window.__VORQ_INTERNALS__;
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('in a plain browser', () => {
  it('opens URLs in a new window without opener or referrer', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await openExternalUrl('https://example.com/download');
    expect(open).toHaveBeenCalledWith('https://example.com/download', '_blank', 'noopener,noreferrer');
  });

  it('cannot reveal files, and says so without a toast', async () => {
    const reveal = vi.spyOn(desktopServices, 'revealItemInDir');
    renderWithKit(<div />);
    expect(await revealInFolder('/home/a/export.json')).toBe(false);
    expect(reveal).not.toHaveBeenCalled();
    expect(screen.queryByText('Could not open folder')).not.toBeInTheDocument();
  });

  it('offers the JSON as a download named as given', async () => {
    let blob: Blob | undefined;
    URL.createObjectURL = vi.fn((value: Blob) => {
      blob = value;
      return 'blob:export';
    });
    URL.revokeObjectURL = vi.fn();
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      expect(this.download).toBe('logs');
    });
    expect(await saveJsonFile('logs', { a: [1] })).toEqual({ status: 'saved', path: 'logs' });
    expect(click).toHaveBeenCalledTimes(1);
    expect(blob?.type).toBe('application/json');
    expect(await blob?.text()).toBe('{\n  "a": [\n    1\n  ]\n}');
  });
  it('offers an HTML page as a text/html download', async () => {
    let blob: Blob | undefined;
    URL.createObjectURL = vi.fn((value: Blob) => {
      blob = value;
      return 'blob:page';
    });
    URL.revokeObjectURL = vi.fn();
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => {});
    expect(await saveHtmlFile('shop-docs.html', '<html></html>')).toEqual({ status: 'saved', path: 'shop-docs.html' });
    expect(blob?.type).toBe('text/html');
    expect(await blob?.text()).toBe('<html></html>');
  });
});

describe('on the desktop', () => {
  beforeEach(onDesktop);

  it.each([
    ['logs', 'logs.json'],
    ['logs.json', 'logs.json'],
  ])('proposes %s as %s and writes the chosen path unchanged', async (name, proposed) => {
    const saveDialog = vi.spyOn(desktopServices, 'saveDialog').mockResolvedValue('/home/a/out.txt');
    const write = vi.spyOn(desktopServices, 'writeTextFile').mockResolvedValue(undefined);
    expect(await saveJsonFile(name, { ok: true })).toEqual({ status: 'saved', path: '/home/a/out.txt' });
    expect(saveDialog).toHaveBeenCalledWith({ defaultPath: proposed, filters: [{ name: 'JSON', extensions: ['json'] }] });
    expect(write).toHaveBeenCalledWith('/home/a/out.txt', '{\n  "ok": true\n}');
  });

  it.each([
    ['shop-docs', 'shop-docs.html'],
    ['shop-docs.html', 'shop-docs.html'],
  ])('proposes the page %s as %s with the HTML filter and writes its text as it is', async (name, proposed) => {
    const saveDialog = vi.spyOn(desktopServices, 'saveDialog').mockResolvedValue('/home/a/page.html');
    const write = vi.spyOn(desktopServices, 'writeTextFile').mockResolvedValue(undefined);
    expect(await saveHtmlFile(name, '<p>$&</p>')).toEqual({ status: 'saved', path: '/home/a/page.html' });
    expect(saveDialog).toHaveBeenCalledWith({ defaultPath: proposed, filters: [{ name: 'HTML', extensions: ['html'] }] });
    expect(write).toHaveBeenCalledWith('/home/a/page.html', '<p>$&</p>');
  });

  it('answers cancelled and writes nothing when the dialog is cancelled', async () => {
    vi.spyOn(desktopServices, 'saveDialog').mockResolvedValue(null);
    const write = vi.spyOn(desktopServices, 'writeTextFile');
    expect(await saveJsonFile('logs', [])).toEqual({ status: 'cancelled' });
    expect(write).not.toHaveBeenCalled();
  });

  const outside = 'The file was not saved: Vorq can save only inside your home folder. Choose a folder there, such as Downloads.';
  it.each<[string, { dialog?: unknown; write?: unknown }, NotSavedReason, string]>([
    ['a path outside the writable folders', { write: 'forbidden path: /tmp/a: b/x.json' }, 'outside-writable-folders', outside],
    ['a full disk', { write: 'failed to write /tmp/a: b/x.json: No space left on device' }, 'system', 'The file was not saved: No space left on device.'],
    ['a folder without permission', { write: 'failed to write /tmp/a: b/x.json: Permission denied' }, 'system', 'The file was not saved: Permission denied.'],
    ['an unexpected write failure', { write: new Error('Bridge gone.') }, 'system', 'The file was not saved: Bridge gone.'],
    ['a failure without words', { write: undefined }, 'system', 'The file was not saved: The system refused to write it.'],
    ['a failed dialog', { dialog: 'invalid dialog options: a filter must be an object' }, 'system', 'The file was not saved: invalid dialog options: a filter must be an object.'],
  ])('rejects saying the file was not saved and why, for %s', async (_, failure, reason, message) => {
    const dialog = vi.spyOn(desktopServices, 'saveDialog');
    if ('dialog' in failure) dialog.mockRejectedValue(failure.dialog);
    else dialog.mockResolvedValue('/tmp/a: b/x.json');
    vi.spyOn(desktopServices, 'writeTextFile').mockRejectedValue(failure.write);
    const rejected = await saveJsonFile('x', 1).catch((error: unknown) => error);
    expect(rejected).toBeInstanceOf(FileNotSavedError);
    expect(rejected).toMatchObject({ reason, message });
  });

  it('keeps the reason a file was not saved on screen until it is closed', async () => {
    vi.useFakeTimers();
    renderWithKit(<div />);
    act(() => {
      showErrorToast('Passing note');
      showFileNotSaved('Failed to export document', new FileNotSavedError('outside-writable-folders', ''));
    });
    expect(screen.getByText('Passing note')).toBeInTheDocument();
    // Timers start once drawn, and a closed toast leaves on a later tick.
    for (let step = 0; step < 3; step++) act(() => vi.advanceTimersByTime(30_000));
    expect(screen.queryByText('Passing note')).not.toBeInTheDocument();
    const toast = screen.getByText(outside).closest<HTMLElement>('.mantine-Notification-root')!;
    expect(within(toast).getByText('Failed to export document')).toBeInTheDocument();
    vi.useRealTimers();
    await userEvent.setup().click(within(toast).getByRole('button'));
    await waitFor(() => expect(screen.queryByText(outside)).not.toBeInTheDocument());
  });

  it('falls back to opening the folder when revealing fails', async () => {
    vi.spyOn(desktopServices, 'revealItemInDir').mockRejectedValue('no file manager');
    vi.spyOn(desktopServices, 'dirname').mockResolvedValue('/home/a');
    const openPath = vi.spyOn(desktopServices, 'openPath').mockResolvedValue(undefined);
    expect(await revealInFolder('/home/a/export.json')).toBe(true);
    expect(openPath).toHaveBeenCalledWith('/home/a');
  });

  it.each([
    ['an error object', new Error('Portal unavailable'), 'Portal unavailable'],
    ['a bare text', 'refused', 'Could not open folder'],
  ])('shows one toast when both roads fail with %s', async (_name, failure, message) => {
    vi.spyOn(desktopServices, 'revealItemInDir').mockRejectedValue(failure);
    vi.spyOn(desktopServices, 'dirname').mockRejectedValue('also refused');
    renderWithKit(<div />);
    expect(await revealInFolder('/home/a/export.json')).toBe(false);
    expect(await screen.findByText(message)).toBeInTheDocument();
  });

  it('opens a URL even though the focus hand-over is refused', async () => {
    const focusable = vi.spyOn(desktopServices, 'setWindowFocusable').mockRejectedValue('plugin:window|set_focusable not allowed by ACL');
    const open = vi.spyOn(desktopServices, 'openUrlInShell').mockResolvedValue(undefined);
    await openExternalUrl('https://example.com');
    expect(open).toHaveBeenCalledWith('https://example.com');
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(focusable).toHaveBeenCalledTimes(1);
  });

  it('makes the window focusable again 1500 ms after handing the focus over', async () => {
    vi.useFakeTimers();
    const focusable = vi.spyOn(desktopServices, 'setWindowFocusable').mockResolvedValue(undefined);
    vi.spyOn(desktopServices, 'openUrlInShell').mockResolvedValue(undefined);
    await openExternalUrl('https://example.com');
    await vi.advanceTimersByTimeAsync(1499);
    expect(focusable.mock.calls).toEqual([[false]]);
    await vi.advanceTimersByTimeAsync(1);
    expect(focusable.mock.calls).toEqual([[false], [true]]);
  });

  it('rejects when the URL cannot be opened', async () => {
    vi.spyOn(desktopServices, 'setWindowFocusable').mockResolvedValue(undefined);
    vi.spyOn(desktopServices, 'openUrlInShell').mockRejectedValue('no handler');
    await expect(openExternalUrl('https://example.com')).rejects.toBe('no handler');
  });
});

describe('ExportSuccessModal', () => {
  it('names the project and offers the folder on the desktop', async () => {
    onDesktop();
    const reveal = vi.spyOn(desktopServices, 'revealItemInDir').mockResolvedValue(undefined);
    const onClose = vi.fn();
    renderWithKit(<ExportSuccessModal isOpen filePath="/home/a/Shop-export.json" projectName="Shop" onClose={onClose} />);
    expect(screen.getByText('Project exported')).toBeInTheDocument();
    expect(screen.getByText('was saved successfully.', { exact: false })).toBeInTheDocument();
    expect(screen.getByText('Keep this file as a backup of your project.')).toBeInTheDocument();
    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: 'Open folder' }));
    expect(reveal).toHaveBeenCalledWith('/home/a/Shop-export.json');
    expect(onClose).not.toHaveBeenCalled();
    await user.click(screen.getByRole('button', { name: 'Done' }));
    expect(onClose).toHaveBeenCalled();
  });

  it('leaves out the name line and the folder button when they have nothing to show', () => {
    renderWithKit(<ExportSuccessModal isOpen filePath="logs.json" entityLabel="Request log" onClose={() => {}} />);
    expect(screen.getByText('Request log exported')).toBeInTheDocument();
    expect(screen.queryByText('was saved successfully.', { exact: false })).not.toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Open folder' })).not.toBeInTheDocument();
  });
});
