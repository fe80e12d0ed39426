import { fireEvent, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderWithKit } from '../kit/testing/renderWithKit';
import { installFakeBridge } from '../platform/testing/fakeBridge';
import { AppUpdaterDialog, type AppUpdaterDialogProps } from './AppUpdaterDialog';
import { fileNameFromPath, showInstallerInFolder } from './releaseFile';
import { ReleaseDownloadDialog, type ReleaseDownloadDialogProps } from './ReleaseDownloadDialog';

afterEach(() => {
  delete window.__VORQ_INTERNALS__;
});

const dialog = () => screen.getByRole('dialog');
const buttons = () => within(dialog()).queryAllByRole('button').map((button) => button.textContent?.trim() || button.getAttribute('aria-label') || '');
const closeButton = () => dialog().querySelector('.mantine-Modal-close');

function pressEscape() {
  fireEvent.keyDown(dialog(), { key: 'Escape' });
}

describe('ReleaseDownloadDialog', () => {
  function show(props: Partial<ReleaseDownloadDialogProps> = {}) {
    const onDismiss = vi.fn();
    const onDownload = vi.fn();
    renderWithKit(
      <ReleaseDownloadDialog
        isOpen
        release={{ version: '1.0.4', description: 'Faster sends.\n  Indented line' }}
        currentVersion="1.0.3"
        downloadUrl="http://127.0.0.1:1/files/vorq-1.0.4"
        phase="available"
        progress={0}
        errorMessage={null}
        savedFilePath={null}
        onDismiss={onDismiss}
        onDownload={onDownload}
        {...props}
      />,
    );
    return { onDismiss, onDownload };
  }

  it('renders nothing without a release, or while closed', () => {
    show({ release: null });
    expect(screen.queryByRole('dialog')).toBeNull();
    show({ isOpen: false });
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('offers the version with its notes and the installed one', async () => {
    const { onDismiss, onDownload } = show();
    expect(screen.getByRole('heading', { name: 'Version 1.0.4 is available' })).toBeTruthy();
    expect(screen.getByText('App update')).toBeTruthy();
    expect(screen.getByText('v1.0.3')).toBeTruthy();
    expect(screen.getByText(/Faster sends\./).textContent).toBe('Faster sends.\n  Indented line');
    expect(buttons().slice(-2)).toEqual(['Later', 'Download']);
    expect(closeButton()).not.toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'Download' }));
    await userEvent.click(screen.getByRole('button', { name: 'Later' }));
    expect(onDownload).toHaveBeenCalledTimes(1);
    expect(onDismiss).toHaveBeenCalledTimes(1);
  });

  it('without an installer shows the notice after the notes and a disabled Download, and still closes', async () => {
    const { onDismiss } = show({ downloadUrl: '' });
    const notice = screen.getByText('No download URL for this platform. Check appVersions on the API.');
    expect(screen.getByText(/Faster sends/).compareDocumentPosition(notice) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Download' }) as HTMLButtonElement).disabled).toBe(true);
    pressEscape();
    expect(onDismiss).toHaveBeenCalledTimes(1);
    fireEvent.click(closeButton()!);
    expect(onDismiss).toHaveBeenCalledTimes(2);
  });

  it.each([
    [0, '0%', true],
    [95, '95%', false],
    [100, '100%', false],
  ])('downloading at %i reads %s and cannot be closed', (progress, text, indeterminate) => {
    const { onDismiss } = show({ phase: 'downloading', progress });
    expect(screen.getByRole('heading', { name: 'Downloading v1.0.4' })).toBeTruthy();
    expect(screen.getByText(text)).toBeTruthy();
    const bar = screen.getByLabelText('Download progress');
    expect(bar.getAttribute('data-indeterminate') !== null).toBe(indeterminate);
    if (!indeterminate) expect(bar.getAttribute('aria-valuenow')).toBe(String(progress));
    expect(screen.queryByText(/Faster sends/)).toBeNull();
    expect(screen.getByText('Keep the app open until the download finishes.')).toBeTruthy();
    expect(closeButton()).toBeNull();
    expect(within(dialog()).queryAllByRole('button')).toEqual([]);
    pressEscape();
    expect(onDismiss).not.toHaveBeenCalled();
  });

  it('done on the desktop names the file with its path as a tooltip and offers the folder', async () => {
    const { calls } = installFakeBridge(() => null);
    const { onDismiss } = show({ phase: 'done', progress: 100, savedFilePath: '/home/m/Downloads/vorq-1.0.4.AppImage' });
    expect(screen.getByRole('heading', { name: 'Download complete' })).toBeTruthy();
    expect(screen.getByText('Installer saved to your Downloads folder.')).toBeTruthy();
    expect(screen.getByText('vorq-1.0.4.AppImage').getAttribute('title')).toBe('/home/m/Downloads/vorq-1.0.4.AppImage');
    expect(screen.queryByText(/Faster sends/)).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'Show in folder' }));
    await userEvent.click(screen.getByRole('button', { name: 'Open folder' }));
    expect(calls.filter((call) => call.cmd === 'plugin:opener|reveal_item_in_dir')).toHaveLength(2);
    await userEvent.click(screen.getByRole('button', { name: 'Done' }));
    expect(onDismiss).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['in a browser, with a path', false, '/home/m/Downloads/a.exe', ['Done'], true],
    ['in a browser, without a path', false, null, ['Done'], false],
    ['on the desktop, a path ending in a separator', true, '/home/m/Downloads/', ['Open folder', 'Done'], false],
  ])('done %s', (_, desktop, savedFilePath, footer, fileRow) => {
    if (desktop) installFakeBridge(() => null);
    show({ phase: 'done', savedFilePath });
    expect(buttons().filter((name) => name !== '' && name !== 'Show in folder')).toEqual(footer);
    expect(screen.queryByRole('button', { name: 'Show in folder' })).toBeNull();
    expect(document.querySelector('.vq-release__file') !== null).toBe(fileRow);
    expect(screen.getByText('Run the installer to complete the update.')).toBeTruthy();
  });

  it.each([
    [null, 'Could not download the update.'],
    ['Download failed (404)', 'Download failed (404)'],
  ])('the error look shows %j as %j, with notes and no installed row', async (errorMessage, text) => {
    const { onDownload } = show({ phase: 'error', errorMessage });
    expect(screen.getByRole('heading', { name: 'Download failed' })).toBeTruthy();
    expect(screen.getByText(text)).toBeTruthy();
    expect(screen.getByText(/Faster sends/)).toBeTruthy();
    expect(screen.queryByText('Installed')).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'Retry' }));
    expect(onDownload).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['blank notes show nothing', ' \n  \n', null],
    ['markup shows as typed', '<b>bold</b> & **more**', '<b>bold</b> & **more**'],
  ])('%s', (_, description, shown) => {
    show({ release: { version: '1.0.4', description } });
    expect(document.querySelector('.vq-release__notes')?.textContent ?? null).toBe(shown);
  });

  it.each([null, ''])('an unknown installed version (%j) reads as a dash', (currentVersion) => {
    show({ currentVersion });
    expect(screen.getByText('—')).toBeTruthy();
  });
});

describe('fileNameFromPath and showInstallerInFolder', () => {
  it.each([
    [null, ''],
    ['', ''],
    ['setup.exe', 'setup.exe'],
    ['C:\\Users\\m\\Downloads\\setup.exe', 'setup.exe'],
    ['/home/m\\odd/setup.exe', 'setup.exe'],
    ['C:\\Users/m\\x.msi', 'x.msi'],
    ['/home/m/Downloads/', ''],
  ])('%j gives %j', (path, name) => {
    expect(fileNameFromPath(path)).toBe(name);
  });

  it('reveals nothing for an empty path', async () => {
    const { calls } = installFakeBridge(() => null);
    await showInstallerInFolder('');
    await showInstallerInFolder(null);
    expect(calls).toEqual([]);
  });
});

describe('AppUpdaterDialog', () => {
  function show(props: Partial<AppUpdaterDialogProps> = {}) {
    const handlers = { onInstall: vi.fn(), onRetry: vi.fn(), onDismiss: vi.fn() };
    renderWithKit(
      <AppUpdaterDialog
        isOpen
        phase="available"
        update={{ version: '1.0.4', body: '\n\n  Signed builds.\n\n' }}
        progress={0}
        errorMessage={null}
        currentVersion="1.0.3"
        {...handlers}
        {...props}
      />,
    );
    return handlers;
  }
  const steps = () =>
    [...document.querySelectorAll('.vq-updater__step')].map((step) => [step.textContent, step.getAttribute('data-state')]);

  it('offers the update with trimmed notes; Later and Escape dismiss, Update now installs', async () => {
    const { onInstall, onDismiss } = show();
    expect(screen.getByText('Software update')).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'New version available' })).toBeTruthy();
    expect(screen.getByText('v1.0.3')).toBeTruthy();
    expect(screen.getByText('→')).toBeTruthy();
    expect(screen.getByText('v1.0.4')).toBeTruthy();
    expect(screen.getByText('Release notes')).toBeTruthy();
    expect(document.querySelector('.vq-updater__notes')!.textContent).toBe('Signed builds.');
    expect(steps()).toEqual([]);
    await userEvent.click(screen.getByRole('button', { name: 'Update now' }));
    await userEvent.click(screen.getByRole('button', { name: 'Later' }));
    pressEscape();
    expect(onInstall).toHaveBeenCalledTimes(1);
    expect(onDismiss).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['no installed version', { currentVersion: null }, ['→', 'v1.0.4']],
    ['the same version', { update: { version: '1.0.3' } }, ['v1.0.3']],
    ['no update record', { update: null }, ['v1.0.3']],
  ])('the version row with %s', (_, props, parts) => {
    show(props);
    expect([...document.querySelector('.vq-updater__versions-values')!.children].map((part) => part.textContent)).toEqual(parts);
  });

  it('has no notes block for blank notes', () => {
    show({ update: { version: '1.0.4', body: '  \n ' } });
    expect(screen.queryByText('Release notes')).toBeNull();
  });

  it.each([
    ['downloading', 42, 'Downloading', 'Downloading files…', '42%', 'Please don\'t close the app during the update', [['Downloading', 'active'], ['Verified', 'wait'], ['Installing', 'wait'], ['Restart', 'wait']]],
    ['installing', 100, 'Installing', 'Installing update…', '—', 'The app will restart automatically when done', [['Downloading', 'done'], ['Verified', 'done'], ['Installing', 'active'], ['Restart', 'wait']]],
  ] as const)('while %s it shows progress and steps and cannot be closed', (phase, progress, chip, label, value, note, stepStates) => {
    const { onDismiss } = show({ phase, progress });
    expect(screen.getByText(chip, { selector: '.vq-updater__chip' })).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'Updating to v1.0.4' })).toBeTruthy();
    expect(screen.getByText(label)).toBeTruthy();
    expect(screen.getByText(value)).toBeTruthy();
    expect(screen.getByText(note)).toBeTruthy();
    expect(steps()).toEqual(stepStates);
    expect(screen.getByLabelText('Update progress').getAttribute('data-indeterminate') !== null).toBe(phase === 'installing');
    expect(closeButton()).toBeNull();
    expect(within(dialog()).queryAllByRole('button')).toEqual([]);
    pressEscape();
    expect(onDismiss).not.toHaveBeenCalled();
  });

  it.each([
    [null, 'An unexpected error occurred during the update process.'],
    ['Could not reach the update server. Check your internet connection.', 'Could not reach the update server. Check your internet connection.'],
  ])('the error look shows %j with the fixed code; Try again retries', async (errorMessage, text) => {
    const { onRetry, onDismiss } = show({ phase: 'error', errorMessage });
    expect(screen.getByText('Update failed')).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'Something went wrong' })).toBeTruthy();
    expect(screen.getByRole('alert').textContent).toBe(text);
    expect(screen.getByText('ERR_DOWNLOAD_FAILED')).toBeTruthy();
    expect(document.querySelector('.vq-updater__versions')).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'Try again' }));
    await userEvent.click(screen.getByRole('button', { name: 'Dismiss' }));
    expect(onRetry).toHaveBeenCalledTimes(1);
    expect(onDismiss).toHaveBeenCalledTimes(1);
  });
});
