import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderWithKit } from '../../kit/testing/renderWithKit';
import { installFakeBridge, type BridgeCall } from '../../platform/testing/fakeBridge';
import { newRequestTab, type RequestTab } from '../../requests';

// Each test loads the modules afresh (the closing flag lives for the page), so
// the tab store is taken from the same load as the guard.
async function tabsStore() {
  return (await import('../../requests')).useRequestTabsStore;
}

const CLOSE_EVENT = 'vorq://close-requested';

function tab(id: string, extra: Partial<RequestTab> = {}): RequestTab {
  return { id, title: id, request: newRequestTab(id), isDirty: false, sourceExamples: [], requestId: 1, ...extra };
}

let calls: BridgeCall[];
let failing: Set<string>;

beforeEach(() => {
  vi.resetModules();
  failing = new Set();
  ({ calls } = installFakeBridge((call) => {
    if (failing.has(call.cmd)) throw 'refused';
    return call.cmd === 'plugin:event|listen' ? 1 : null;
  }));
});
afterEach(() => {
  delete window.__VORQ_INTERNALS__;
});

async function mountGuard() {
  const { CloseGuard } = await import('./CloseGuard');
  renderWithKit(<CloseGuard />);
  await waitFor(() => expect(window.__VORQ_INTERNALS__!.events.get(CLOSE_EVENT)?.size).toBe(1));
}

function requestClose() {
  act(() => window.__VORQ_INTERNALS__!.events.get(CLOSE_EVENT)!.forEach((deliver) => deliver(null)));
}

const exits = () => calls.filter((call) => call.cmd === 'plugin:process|exit');

describe('CloseGuard', () => {
  it.each([
    ['no tabs', []],
    ['only clean tabs', [tab('a')]],
    ['a dirty hidden tab only', [tab('h', { isDirty: true, isHidden: true })]],
  ])('ends the process at once with %s', async (_case, tabs) => {
    (await tabsStore()).setState({ tabs, activeTabId: null });
    await mountGuard();
    requestClose();
    await waitFor(() => expect(exits()).toEqual([{ cmd: 'plugin:process|exit', args: { code: 0 } }]));
    expect(screen.queryByText('Unsaved changes')).toBeNull();
  });

  it('asks with a dirty visible tab; Cancel keeps the app, a second request asks again, Close anyway exits', async () => {
    (await tabsStore()).setState({ tabs: [tab('a', { isDirty: true })], activeTabId: 'a' });
    await mountGuard();
    requestClose();
    expect(await screen.findByText('Unsaved changes')).toBeTruthy();
    expect(screen.getByText('You have unsaved changes in one or more tabs. Closing the app will discard them.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    await waitFor(() => expect(screen.queryByText('Unsaved changes')).toBeNull());
    expect(exits()).toEqual([]);
    expect((await tabsStore()).getState().tabs[0]!.isDirty).toBe(true);
    requestClose();
    fireEvent.click(await screen.findByRole('button', { name: 'Close anyway' }));
    await waitFor(() => expect(exits()).toHaveLength(1));
  });

  it('counts unsaved edits of tabs swapped out with another project', async () => {
    (await tabsStore()).setState({ tabs: [], parked: { '1:2': [tab('p', { isDirty: true })] } });
    await mountGuard();
    requestClose();
    expect(await screen.findByText('Unsaved changes')).toBeTruthy();
  });

  it('counts unsaved environment variables, of the shown project or another', async () => {
    const { useEnvironmentDraftsStore } = await import('../../requests');
    (await tabsStore()).setState({ tabs: [tab('a')], activeTabId: 'a', parked: {} });
    useEnvironmentDraftsStore.setState({
      drafts: { '1/2': { rows: [], newRow: { open: true, name: 'token', value: 'x' } } },
      saving: {},
    });
    await mountGuard();
    requestClose();
    expect(await screen.findByText('Unsaved changes')).toBeTruthy();
    expect(exits()).toEqual([]);
  });

  it('starts one exit for two quick close requests', async () => {
    await mountGuard();
    requestClose();
    requestClose();
    await waitFor(() => expect(exits()).toHaveLength(1));
  });
});

describe('asking before a restart or a sign-out', () => {
  const actions = {
    restart: { text: 'Restarting the app to update will discard them.', confirm: 'Update anyway' },
    signOut: { text: 'Logging out will discard them.', confirm: 'Log out anyway' },
  };
  type Action = keyof typeof actions;

  async function ask(action: Action) {
    const guard = await import('./CloseGuard');
    return action === 'restart' ? guard.confirmRestartWithUnsavedTabs() : guard.confirmSignOutWithUnsavedTabs();
  }

  it.each<Action>(['restart', 'signOut'])('%s: agreed at once without unsaved tabs', async (action) => {
    (await tabsStore()).setState({ tabs: [tab('a')], activeTabId: 'a' });
    await mountGuard();
    await expect(ask(action)).resolves.toBe(true);
    expect(screen.queryByText('Unsaved changes')).toBeNull();
  });

  it.each<[Action, 'confirm' | 'Cancel', boolean]>([
    ['restart', 'confirm', true],
    ['restart', 'Cancel', false],
    ['signOut', 'confirm', true],
    ['signOut', 'Cancel', false],
  ])('%s with unsaved tabs asks; %s answers %s, keeps the tabs and never exits', async (action, button, answer) => {
    (await tabsStore()).setState({ tabs: [tab('a', { isDirty: true })], activeTabId: 'a' });
    await mountGuard();
    const answered = ask(action);
    expect(await screen.findByText(`You have unsaved changes in one or more tabs. ${actions[action].text}`)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: button === 'confirm' ? actions[action].confirm : 'Cancel' }));
    await expect(answered).resolves.toBe(answer);
    await waitFor(() => expect(screen.queryByText('Unsaved changes')).toBeNull());
    expect(exits()).toEqual([]);
    expect((await tabsStore()).getState().tabs[0]!.isDirty).toBe(true);
  });

  it.each<Action>(['restart', 'signOut'])('%s: the question starts on Cancel, and Enter keeps everything', async (action) => {
    (await tabsStore()).setState({ tabs: [tab('a', { isDirty: true })], activeTabId: 'a' });
    await mountGuard();
    const answered = ask(action);
    await screen.findByText(`You have unsaved changes in one or more tabs. ${actions[action].text}`);
    await waitFor(() => expect(screen.getByRole('button', { name: 'Cancel' })).toHaveFocus());
    await userEvent.setup().keyboard('{Enter}');
    await expect(answered).resolves.toBe(false);
    expect((await tabsStore()).getState().tabs[0]!.isDirty).toBe(true);
  });

  it('a close request while the sign-out question is open answers it "no" and asks about closing', async () => {
    (await tabsStore()).setState({ tabs: [tab('a', { isDirty: true })], activeTabId: 'a' });
    await mountGuard();
    const answered = ask('signOut');
    await screen.findByText(`You have unsaved changes in one or more tabs. ${actions.signOut.text}`);
    requestClose();
    await expect(answered).resolves.toBe(false);
    expect(await screen.findByRole('button', { name: 'Close anyway' })).toBeTruthy();
  });
});

describe('closeApp', () => {
  it('falls back to closing the window, and clears its flag when that fails too', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    failing = new Set(['plugin:process|exit', 'plugin:window|close']);
    const { closeApp, isClosingApp } = await import('./closeApp');
    await closeApp();
    expect(calls.map((call) => call.cmd)).toEqual(['plugin:process|exit', 'plugin:window|close']);
    expect(warn.mock.calls.map(([text]) => text)).toEqual([
      '[closeApp] process exit failed, trying window.destroy:',
      '[closeApp] window.close failed:',
    ]);
    expect(isClosingApp()).toBe(false);
    warn.mockRestore();
  });

  it('only asks the browser to close the window in a plain browser', async () => {
    delete window.__VORQ_INTERNALS__;
    const close = vi.spyOn(window, 'close').mockImplementation(() => {});
    const { closeApp, isClosingApp } = await import('./closeApp');
    await closeApp();
    await closeApp();
    expect(close).toHaveBeenCalledTimes(1);
    expect(isClosingApp()).toBe(true);
  });
});
