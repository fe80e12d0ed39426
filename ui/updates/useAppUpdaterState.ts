import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { showSuccessToast } from '../kit';
import { app, isDesktopApp, process, updater } from '../platform';
import { applyInstallEvent, type InstallCounters } from './installProgress';
import { describeUpdaterError } from './updaterErrors';
import { latestVersionText } from './versionDecision';

export type UpdaterPhase = 'idle' | 'checking' | 'available' | 'downloading' | 'installing' | 'error';

export interface AppUpdaterState {
  phase: UpdaterPhase;
  update: updater.UpdateRecord | null;
  progress: number;
  errorMessage: string | null;
  currentVersion: string | null;
  isModalOpen: boolean;
  /** `isModalOpen` as it stands at the call, for callers that awaited a check. */
  isModalOpenNow(): boolean;
  checkForUpdate(options?: { silent?: boolean }): Promise<void>;
  installUpdate(): Promise<void>;
  dismissUpdate(): void;
}

type Fields = Pick<AppUpdaterState, 'phase' | 'update' | 'progress' | 'errorMessage' | 'currentVersion'>;

const INITIAL: Fields = { phase: 'idle', update: null, progress: 0, errorMessage: null, currentVersion: null };

const MODAL_PHASES: ReadonlySet<UpdaterPhase> = new Set(['available', 'downloading', 'installing', 'error']);

export interface AppUpdaterOptions {
  /**
   * Asked before an install, whose restart would drop unsaved tabs; false
   * leaves everything as it was.
   */
  confirmRestart?: () => Promise<boolean>;
}

/**
 * The signed self-update: the shell's updater checks the feed, downloads,
 * verifies and installs the release, and the program restarts into it.
 * Desktop only; in a browser the state stays idle.
 */
export function useAppUpdaterState({ confirmRestart }: AppUpdaterOptions = {}): AppUpdaterState {
  const [fields, setFields] = useState<Fields>(INITIAL);
  // Written with every change, so awaited operations read the state as it is now.
  const latest = useRef(fields);
  const checkRunning = useRef(false);
  const alive = useRef(true);
  const confirmRef = useRef(confirmRestart);
  confirmRef.current = confirmRestart;

  const update = useCallback((change: Partial<Fields>) => {
    if (!alive.current) return;
    latest.current = { ...latest.current, ...change };
    setFields(latest.current);
  }, []);

  /** Stores a new record and lets the shell drop the one it replaces. */
  const replaceRecord = useCallback(
    (record: updater.UpdateRecord | null) => {
      const previous = latest.current.update;
      if (previous && previous.rid !== record?.rid) void updater.close(previous.rid);
      update({ update: record });
    },
    [update],
  );

  useEffect(() => {
    alive.current = true;
    if (isDesktopApp()) {
      app.getVersion().then(
        (version) => update({ currentVersion: version }),
        () => update({ currentVersion: null }),
      );
    }
    return () => {
      alive.current = false;
      const record = latest.current.update;
      if (record && isDesktopApp()) void updater.close(record.rid);
    };
  }, [update]);

  const checkForUpdate = useCallback(
    async ({ silent = false }: { silent?: boolean } = {}) => {
      if (!isDesktopApp() || checkRunning.current) return;
      checkRunning.current = true;
      const versionAtStart = latest.current.currentVersion;
      if (!silent) update({ phase: 'checking' });
      try {
        const record = await updater.check();
        if (!alive.current) {
          if (record) void updater.close(record.rid);
          return;
        }
        replaceRecord(record);
        if (record) {
          update({ phase: 'available', errorMessage: null });
        } else if (!silent) {
          update({ phase: 'idle' });
          showSuccessToast(latestVersionText(versionAtStart));
        }
      } catch (failure) {
        const errorMessage = describeUpdaterError(failure);
        update(silent ? { errorMessage } : { errorMessage, phase: 'error' });
      } finally {
        checkRunning.current = false;
      }
    },
    [update, replaceRecord],
  );

  const installUpdate = useCallback(async () => {
    const record = latest.current.update;
    if (!record) return;
    if (confirmRef.current && !(await confirmRef.current())) return;
    update({ phase: 'downloading', progress: 0, errorMessage: null });
    let counters: InstallCounters = { total: 0, received: 0 };
    try {
      await updater.downloadAndInstall(record.rid, (event) => {
        const step = applyInstallEvent(counters, event);
        counters = step.counters;
        const change: Partial<Fields> = {};
        if (step.progress !== undefined) change.progress = step.progress;
        if (step.phase !== undefined) change.phase = step.phase;
        if (Object.keys(change).length > 0) update(change);
      });
      await process.relaunch();
    } catch (failure) {
      update({ errorMessage: describeUpdaterError(failure), phase: 'error' });
    }
  }, [update]);

  const dismissUpdate = useCallback(() => update({ phase: 'idle', errorMessage: null }), [update]);
  const isModalOpenNow = useCallback(() => MODAL_PHASES.has(latest.current.phase), []);

  return useMemo(
    () => ({ ...fields, isModalOpen: MODAL_PHASES.has(fields.phase), isModalOpenNow, checkForUpdate, installUpdate, dismissUpdate }),
    [fields, isModalOpenNow, checkForUpdate, installUpdate, dismissUpdate],
  );
}
