import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { notifications } from '@mantine/notifications';
import { act, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactElement, ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { KitProvider } from '../kit/testing/renderWithKit';
import { installFakeBridge, responseInfo, type BridgeCall } from '../platform/testing/fakeBridge';
import { AppUpdaterProvider } from './AppUpdaterProvider';
import { AppVersionChip } from './AppVersionChip';
import { CheckForUpdatesButton } from './CheckForUpdatesButton';
import { UpdateDialogs } from './UpdateDialogs';

const RECORD = { rid: 3, available: true, currentVersion: '1.0.3', version: '1.0.4', body: 'Notes', rawJson: {} };

let cache: QueryClient;
beforeEach(() => {
  cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  localStorage.clear();
  vi.spyOn(notifications, 'show').mockReturnValue('');
});
afterEach(() => {
  delete window.__VORQ_INTERNALS__;
  vi.restoreAllMocks();
  cache.clear();
});

function Providers({ children }: { children: ReactNode }) {
  return (
    <QueryClientProvider client={cache}>
      <KitProvider>{children}</KitProvider>
    </QueryClientProvider>
  );
}

const renderInside = (ui: ReactElement) =>
  render(
    <AppUpdaterProvider>
      {ui}
      <UpdateDialogs />
    </AppUpdaterProvider>,
    { wrapper: Providers },
  );

const toasts = () => vi.mocked(notifications.show).mock.calls.map(([toast]) => toast.message);

describe('outside the provider', () => {
  beforeEach(() => vi.spyOn(console, 'error').mockImplementation(() => {}));

  it.each([
    ['UpdateDialogs', <UpdateDialogs />, 'useAppUpdater must be used within AppUpdaterProvider'],
    ['CheckForUpdatesButton', <CheckForUpdatesButton />, 'useApiAppVersionCheck must be used within AppUpdaterProvider'],
  ])('%s fails, in a browser too', (_, ui, message) => {
    expect(() => render(ui, { wrapper: Providers })).toThrow(message);
  });
});

describe('in a plain browser', () => {
  it('the button and the chip render nothing', () => {
    const { container } = renderInside(
      <>
        <CheckForUpdatesButton />
        <AppVersionChip />
      </>,
    );
    expect(screen.queryByRole('button')).toBeNull();
    expect(container.querySelector('.vq-app-version')).toBeNull();
  });
});

describe('on the desktop', () => {
  let calls: BridgeCall[];
  let signedCheck: () => unknown;
  let versionList: () => unknown;
  let appVersion: () => unknown;

  beforeEach(() => {
    localStorage.setItem('memberSession', JSON.stringify({ member_token: 't' }));
    signedCheck = () => null;
    versionList = () => [];
    appVersion = () => '1.0.3';
    ({ calls } = installFakeBridge(({ cmd }) => {
      if (cmd === 'plugin:app|version') return appVersion();
      if (cmd === 'plugin:updater|check') return signedCheck();
      if (cmd === 'send_http_request') {
        return Promise.resolve(versionList()).then((data) => responseInfo(200, JSON.stringify({ status: true, message: '', data })));
      }
      return null;
    }));
  });

  const listFetches = () => calls.filter((call) => call.cmd === 'send_http_request').length;

  async function pressCheck(onCheckStart?: () => void) {
    renderInside(<CheckForUpdatesButton onCheckStart={onCheckStart} />);
    const button = await screen.findByRole('button', { name: 'Check for updates (v1.0.3)' });
    const fetchesBefore = listFetches();
    await userEvent.click(button);
    return fetchesBefore;
  }

  it('a signed update found opens its dialog and skips the server check', async () => {
    signedCheck = () => RECORD;
    const onCheckStart = vi.fn();
    const before = await pressCheck(onCheckStart);
    expect(await screen.findByRole('heading', { name: 'New version available' })).toBeTruthy();
    expect(onCheckStart).toHaveBeenCalledTimes(1);
    expect(listFetches()).toBe(before);
  });

  it('a failed signed check shows its error look and skips the server check', async () => {
    signedCheck = () => {
      throw 'Could not fetch a valid release JSON from the remote';
    };
    const before = await pressCheck();
    expect(await screen.findByRole('heading', { name: 'Something went wrong' })).toBeTruthy();
    expect(screen.getByText('Could not reach the update server. Check your internet connection.')).toBeTruthy();
    expect(listFetches()).toBe(before);
  });

  it('nothing signed: its toast, then the server check with its own', async () => {
    versionList = () => [{ version: '1.0.3', status: 'latest' }];
    const before = await pressCheck();
    await waitFor(() => expect(toasts()).toEqual(["You're on the latest version (v1.0.3).", "You're on the latest version (v1.0.3)."]));
    expect(listFetches()).toBe(before + 1);
  });

  it('nothing signed, a newer listed version: the server dialog opens', async () => {
    versionList = () => [{ version: '1.0.4', status: 'latest', linux_url: '/files/vorq' }];
    await pressCheck();
    expect(await screen.findByRole('heading', { name: 'Version 1.0.4 is available' })).toBeTruthy();
  });

  it('is disabled with its busy label only while the server check runs', async () => {
    let endSigned: () => void = () => {};
    signedCheck = () => new Promise((resolve) => (endSigned = () => resolve(null)));
    renderInside(<CheckForUpdatesButton />);
    const button = await screen.findByRole('button', { name: 'Check for updates (v1.0.3)' });
    let endList: () => void = () => {};
    versionList = () => new Promise((resolve) => (endList = () => resolve([])));
    await userEvent.click(button);
    // Only the signed check runs: the button stays as it was.
    expect(screen.getByRole('button', { name: 'Check for updates (v1.0.3)' })).toHaveProperty('disabled', false);
    await act(async () => endSigned());
    const busy = await screen.findByRole('button', { name: 'Checking for updates…' });
    expect(busy).toHaveProperty('disabled', true);
    await act(async () => endList());
    expect(await screen.findByRole('button', { name: 'Check for updates (v1.0.3)' })).toHaveProperty('disabled', false);
    expect(toasts()).toHaveLength(2);
  });

  it('without an installed version the label has no suffix and the chip is empty', async () => {
    appVersion = () => {
      throw 'no version';
    };
    const { container } = renderInside(
      <>
        <CheckForUpdatesButton />
        <AppVersionChip />
      </>,
    );
    await screen.findByRole('button', { name: 'Check for updates' });
    expect(container.querySelector('.vq-app-version')).toBeNull();
  });

  it('the chip shows the installed version', async () => {
    renderInside(<AppVersionChip />);
    expect((await screen.findByText('v1.0.3')).className).toBe('vq-app-version');
  });
});
