import { act, renderHook, waitFor } from '@testing-library/react';
import { notifications } from '@mantine/notifications';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { updater } from '../platform';
import { installFakeBridge, type BridgeCall } from '../platform/testing/fakeBridge';
import { applyInstallEvent, type InstallCounters } from './installProgress';
import { updateStepStates, type StepState } from './updateSteps';
import { describeUpdaterError } from './updaterErrors';
import { useAppUpdaterState, type UpdaterPhase } from './useAppUpdaterState';

const NO_RELEASE = 'No published release found on GitHub yet. Publish a release (tag v0.1.x) with latest.json.';
const SIGNATURE = 'Update signature mismatch. Reinstall the app from the same signing key as CI releases.';
const UNREACHABLE = 'Could not reach the update server. Check your internet connection.';

describe('describeUpdaterError', () => {
  it.each<[unknown, string]>([
    ['Download request failed with status: 404 Not Found', NO_RELEASE],
    ['release NOT FOUND, signature too', NO_RELEASE],
    ['The signature could not be decoded', SIGNATURE],
    ['MINISIGN key rejected', SIGNATURE],
    ['Could not fetch a valid release JSON from the remote', UNREACHABLE],
    [new Error('network down'), UNREACHABLE],
    ['', 'Could not check for updates.'],
    [new Error(''), 'Could not check for updates.'],
    ['Failed to install package: Read-only file system (os error 30)', 'Failed to install package: Read-only file system (os error 30)'],
    ['Updater does not have any endpoints set.', 'Updater does not have any endpoints set.'],
    // The updater's own texts for faults that the fragments above would misword.
    ['No release found on the update feed (404 Not Found)', NO_RELEASE],
    ['Could not fetch the update package: error sending request', UNREACHABLE],
    ...[
      'The update package that the release names is missing from the server (HTTP status 404)',
      'The update server answered 500 Internal Server Error instead of the update package',
      // The server was reached: a package that stalled or came short is no connection fault.
      'The update package stalled: less than 1 KiB arrived in 30 seconds; it was not installed',
      'The update package arrived incomplete: the server ended the transfer early; it was not installed',
      'The update package transfer broke off (error decoding response body); it was not installed',
      "The update feed's release JSON is larger than 1 MiB",
      "The update feed's release JSON is not valid: its version is not a version number",
      "The update feed's release JSON is not valid: the linux-x86_64 package's address is not an http or https URL",
    ].map((text): [string, string] => [text, text]),
  ])('%j', (failure, text) => {
    expect(describeUpdaterError(failure)).toBe(text);
  });
});

describe('install progress', () => {
  function run(total: number | null | undefined, chunks: number[]) {
    let counters: InstallCounters = { total: 0, received: 0 };
    const seen: (number | undefined)[] = [];
    const started = applyInstallEvent(counters, { event: 'Started', data: { contentLength: total } });
    counters = started.counters;
    for (const chunkLength of chunks) {
      const step = applyInstallEvent(counters, { event: 'Progress', data: { chunkLength } });
      counters = step.counters;
      seen.push(step.progress);
    }
    return seen;
  }

  it.each<[string, number | null | undefined, number[], (number | undefined)[]]>([
    ['thirds of 1000', 1000, [300, 300, 400], [30, 60, 100]],
    ['a half rounds up', 200, [1], [1]],
    ['below a half rounds down', 400, [1], [0]],
    ['995 of 1000 reads 100', 1000, [995], [100]],
    ['bytes past the total stay at 100', 10, [8, 8], [80, 100]],
    ['no size announced', undefined, [5, 5], [undefined, undefined]],
    ['a null size', null, [5], [undefined]],
    ['a size of 0', 0, [5], [undefined]],
  ])('%s', (_, total, chunks, expected) => {
    expect(run(total, chunks)).toEqual(expected);
  });

  it('finishes at 100 in the installing phase, and ignores unknown events', () => {
    const counters = { total: 0, received: 5 };
    expect(applyInstallEvent(counters, { event: 'Finished' })).toEqual({ counters, progress: 100, phase: 'installing' });
    expect(applyInstallEvent(counters, { event: 'Paused' } as unknown as updater.DownloadEvent)).toEqual({ counters });
  });
});

describe('updateStepStates', () => {
  it.each<[UpdaterPhase, StepState[]]>([
    ['downloading', ['active', 'wait', 'wait', 'wait']],
    ['installing', ['done', 'done', 'active', 'wait']],
    ['available', ['done', 'done', 'done', 'active']],
    ['error', ['done', 'done', 'done', 'active']],
    ['idle', ['done', 'done', 'done', 'active']],
    ['checking', ['done', 'done', 'done', 'active']],
  ])('%s', (phase, states) => {
    expect(updateStepStates(phase)).toEqual(states);
  });
});

const RECORD = { rid: 7, available: true, currentVersion: '1.0.3', version: '1.0.4', date: null, body: 'Notes', rawJson: {} };

describe('useAppUpdaterState', () => {
  let calls: BridgeCall[];
  let answer: (call: BridgeCall) => unknown;
  const toasts = () => vi.mocked(notifications.show).mock.calls.map(([toast]) => toast.message);

  beforeEach(() => {
    vi.spyOn(notifications, 'show').mockReturnValue('');
    answer = () => null;
    ({ calls } = installFakeBridge((call) => {
      if (call.cmd === 'plugin:app|version') return '1.0.3';
      return answer(call);
    }));
  });
  afterEach(() => {
    delete window.__VORQ_INTERNALS__;
    vi.restoreAllMocks();
  });

  async function mount(options: Parameters<typeof useAppUpdaterState>[0] = {}) {
    const hook = renderHook(() => useAppUpdaterState(options));
    await waitFor(() => expect(hook.result.current.currentVersion).toBe('1.0.3'));
    return hook;
  }

  /** Sends the events to the running download-and-install, then lets it answer. */
  function installAnswers(events: updater.DownloadEvent[], outcome: () => unknown = () => null) {
    answer = (call) => {
      if (call.cmd === 'plugin:updater|check') return RECORD;
      if (call.cmd === 'plugin:updater|download_and_install') {
        const deliver = window.__VORQ_INTERNALS__!.channels.get(call.args.onEvent.__channel)!;
        for (const event of events) deliver(event);
        return outcome();
      }
      return null;
    };
  }

  it('stays idle in a plain browser', async () => {
    delete window.__VORQ_INTERNALS__;
    const { result } = renderHook(() => useAppUpdaterState());
    await act(() => result.current.checkForUpdate());
    expect(result.current).toMatchObject({ phase: 'idle', currentVersion: null, isModalOpen: false });
    expect(toasts()).toEqual([]);
  });

  it('a found release opens the offer; none returns to idle with one toast', async () => {
    const { result } = await mount();
    answer = (call) => (call.cmd === 'plugin:updater|check' ? RECORD : null);
    await act(() => result.current.checkForUpdate());
    expect(result.current).toMatchObject({ phase: 'available', update: RECORD, isModalOpen: true, errorMessage: null });

    answer = () => null;
    await act(() => result.current.checkForUpdate());
    expect(result.current).toMatchObject({ phase: 'idle', update: null, isModalOpen: false });
    expect(toasts()).toEqual(["You're on the latest version (v1.0.3)."]);
    // The replaced record's handle is released.
    expect(calls.filter((call) => call.cmd === 'plugin:resources|close').map((call) => call.args)).toEqual([{ rid: 7 }]);
  });

  it('a silent check changes no phase except to offer', async () => {
    const { result } = await mount();
    answer = () => {
      throw 'network unreachable';
    };
    await act(() => result.current.checkForUpdate({ silent: true }));
    expect(result.current).toMatchObject({ phase: 'idle', errorMessage: UNREACHABLE });
    answer = () => null;
    await act(() => result.current.checkForUpdate({ silent: true }));
    expect(result.current.phase).toBe('idle');
    expect(toasts()).toEqual([]);
    answer = () => RECORD;
    await act(() => result.current.checkForUpdate({ silent: true }));
    expect(result.current.phase).toBe('available');
  });

  it('a failed check shows the error look and keeps the record', async () => {
    const { result } = await mount();
    answer = () => RECORD;
    await act(() => result.current.checkForUpdate());
    answer = () => {
      throw 'Could not fetch a valid release JSON from the remote';
    };
    await act(() => result.current.checkForUpdate());
    expect(result.current).toMatchObject({ phase: 'error', errorMessage: UNREACHABLE, update: RECORD, isModalOpen: true });
    act(() => result.current.dismissUpdate());
    expect(result.current).toMatchObject({ phase: 'idle', errorMessage: null, update: RECORD, isModalOpen: false });
  });

  it('a check while one runs does nothing', async () => {
    const { result } = await mount();
    let release: (value: unknown) => void = () => {};
    answer = () => new Promise((resolve) => (release = resolve));
    let first!: Promise<void>;
    act(() => {
      first = result.current.checkForUpdate();
    });
    await act(() => result.current.checkForUpdate());
    expect(calls.filter((call) => call.cmd === 'plugin:updater|check')).toHaveLength(1);
    expect(result.current.phase).toBe('checking');
    release(RECORD);
    await act(() => first);
    expect(result.current.phase).toBe('available');
  });

  it('installs with progress, then restarts', async () => {
    const { result } = await mount();
    installAnswers([
      { event: 'Started', data: { contentLength: 1000 } },
      { event: 'Progress', data: { chunkLength: 300 } },
      { event: 'Progress', data: { chunkLength: 700 } },
      { event: 'Finished' },
    ]);
    await act(() => result.current.checkForUpdate());
    await act(() => result.current.installUpdate());
    expect(result.current).toMatchObject({ phase: 'installing', progress: 100 });
    expect(calls.map((call) => call.cmd)).toContain('plugin:process|restart');
    expect(calls.find((call) => call.cmd === 'plugin:updater|download_and_install')!.args.rid).toBe(7);
  });

  it.each<[string, updater.DownloadEvent[], () => unknown, Record<string, unknown>]>([
    [
      'a refused signature before any progress',
      [{ event: 'Started', data: { contentLength: 100 } }, { event: 'Progress', data: { chunkLength: 40 } }],
      () => {
        throw 'The signature verification failed';
      },
      { phase: 'error', errorMessage: SIGNATURE, progress: 40 },
    ],
    [
      'an empty failure after Finished',
      [{ event: 'Started', data: {} }, { event: 'Finished' }],
      () => {
        throw '';
      },
      { phase: 'error', errorMessage: 'Could not check for updates.', progress: 100 },
    ],
  ])('%s ends in the error look with the record kept', async (_, events, outcome, expected) => {
    const { result } = await mount();
    installAnswers(events, outcome);
    await act(() => result.current.checkForUpdate());
    await act(() => result.current.installUpdate());
    expect(result.current).toMatchObject({ ...expected, update: RECORD });
    expect(calls.map((call) => call.cmd)).not.toContain('plugin:process|restart');
  });

  it('asks before an install and leaves everything as it was on a no', async () => {
    const confirmRestart = vi.fn(async () => false);
    const { result } = await mount({ confirmRestart });
    installAnswers([{ event: 'Finished' }]);
    await act(() => result.current.checkForUpdate());
    await act(() => result.current.installUpdate());
    expect(confirmRestart).toHaveBeenCalledTimes(1);
    expect(result.current.phase).toBe('available');
    expect(calls.map((call) => call.cmd)).not.toContain('plugin:updater|download_and_install');
  });

  it('does nothing without a record', async () => {
    const { result } = await mount();
    await act(() => result.current.installUpdate());
    expect(result.current.phase).toBe('idle');
    expect(calls.map((call) => call.cmd)).not.toContain('plugin:updater|download_and_install');
  });

  it('names no version in the toast when the shell did not tell it', async () => {
    installFakeBridge((call) => {
      if (call.cmd === 'plugin:app|version') throw 'no version';
      return null;
    });
    const { result } = renderHook(() => useAppUpdaterState());
    await act(() => result.current.checkForUpdate());
    expect(toasts()).toEqual(["You're on the latest version."]);
  });
});
