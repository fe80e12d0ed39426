import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { showErrorToast, showSuccessToast } from '../kit';
import { app, isDesktopApp } from '../platform';
import { formatApiError, useAppVersions, type AppVersionEntry } from '../workspaces';
import { downloadInstaller } from './installerDownload';
import { detectPlatform, installerUrlFor } from './installerUrl';
import { readKnownAppVersion, rememberKnownAppVersion } from './knownVersion';
import { evaluateVersionList, latestVersionText, type VersionDecision } from './versionDecision';

/** The wait between the version list settling and the one timed check. */
export const VERSION_CHECK_DELAY_MS = 4000;

export type VersionCheckPhase = 'idle' | 'checking' | 'available' | 'downloading' | 'done' | 'error';

export interface ApiAppVersionCheckState {
  isOpen: boolean;
  available: AppVersionEntry | null;
  currentVersion: string | null;
  downloadUrl: string;
  phase: VersionCheckPhase;
  progress: number;
  errorMessage: string | null;
  savedFilePath: string | null;
  dismiss(): void;
  download(): Promise<void>;
  checkForUpdate(options?: { silent?: boolean }): Promise<void>;
}

type Fields = Omit<ApiAppVersionCheckState, 'downloadUrl' | 'dismiss' | 'download' | 'checkForUpdate'>;

const INITIAL: Fields = {
  isOpen: false,
  available: null,
  currentVersion: null,
  phase: 'idle',
  progress: 0,
  errorMessage: null,
  savedFilePath: null,
};

const EMPTY_LIST: AppVersionEntry[] = [];

export interface VersionCheckOptions {
  /** Whether the signed-update dialog is showing; a timed offer never opens over it. */
  isOtherDialogOpen?: () => boolean;
}

function messageOf(failure: unknown, fallback: string): string {
  return failure instanceof Error ? failure.message : fallback;
}

/**
 * The server version check: the published version list against the
 * installed version, once by itself shortly after the list arrives and on
 * every manual check, with the installer download of an offered version.
 */
export function useApiAppVersionCheckState({ isOtherDialogOpen }: VersionCheckOptions = {}): ApiAppVersionCheckState {
  const versions = useAppVersions();
  const heldList = versions.data ?? EMPTY_LIST;
  const [fields, setFields] = useState<Fields>(INITIAL);
  // Written with every change, so awaited operations read the state as it is now.
  const latest = useRef(fields);
  const alive = useRef(true);
  const timedCheckDone = useRef(false);
  const explicitCheckRunning = useRef(false);
  // A running download owns the phase and the dialog until it ends.
  const downloadRunning = useRef(false);
  const phaseChange = (phase: VersionCheckPhase): Partial<Fields> => (downloadRunning.current ? {} : { phase });
  const listRef = useRef(heldList);
  listRef.current = heldList;
  const refetch = versions.refetch;
  const otherDialogOpen = useRef(isOtherDialogOpen);
  otherDialogOpen.current = isOtherDialogOpen;

  const update = useCallback((change: Partial<Fields>) => {
    if (!alive.current) return;
    latest.current = { ...latest.current, ...change };
    setFields(latest.current);
  }, []);

  useEffect(() => {
    alive.current = true;
    if (isDesktopApp()) {
      app.getVersion().then(
        (version) => update({ currentVersion: version }),
        () => {},
      );
    }
    return () => {
      alive.current = false;
    };
  }, [update]);

  /** Applies a decision; `timed` decisions never replace an open dialog. */
  const apply = useCallback(
    (decision: VersionDecision, timed: boolean) => {
      if (!alive.current) return;
      switch (decision.kind) {
        case 'quiet':
          return;
        case 'latest':
          update(phaseChange('idle'));
          showSuccessToast(latestVersionText(latest.current.currentVersion));
          return;
        case 'not-newer':
          rememberKnownAppVersion(decision.version);
          if (decision.showToast) {
            update(phaseChange('idle'));
            showSuccessToast(latestVersionText(latest.current.currentVersion));
          }
          return;
        case 'offer': {
          const { isOpen } = latest.current;
          // A running download keeps its dialog to the end. The unasked check
          // never takes over an open dialog of either flow; nothing is
          // remembered, so the next page load offers the version again.
          if (downloadRunning.current) return;
          if (timed && (isOpen || otherDialogOpen.current?.())) return;
          update({ available: decision.entry, phase: 'available', errorMessage: null, isOpen: true });
        }
      }
    },
    [update],
  );

  // The timed check: once, on the list and version as they stand 4 s after their last change.
  const { currentVersion } = fields;
  useEffect(() => {
    if (timedCheckDone.current || heldList.length === 0) return;
    const timer = setTimeout(() => {
      timedCheckDone.current = true;
      try {
        const decision = evaluateVersionList(
          heldList,
          { silent: true },
          { currentVersion: latest.current.currentVersion, knownVersion: readKnownAppVersion() },
        );
        apply(decision, true);
      } catch {
        // A list the check cannot read offers nothing; the timed check does not come again.
      }
    }, VERSION_CHECK_DELAY_MS);
    return () => clearTimeout(timer);
  }, [heldList, currentVersion, apply]);

  const checkForUpdate = useCallback(
    async ({ silent = false }: { silent?: boolean } = {}) => {
      if (explicitCheckRunning.current) return;
      explicitCheckRunning.current = true;
      if (!silent) update(phaseChange('checking'));
      const listAtCall = listRef.current;
      try {
        const result = await refetch();
        const list = result.data ?? listAtCall;
        const decision = evaluateVersionList(
          list,
          { silent, force: !silent },
          { currentVersion: latest.current.currentVersion, knownVersion: readKnownAppVersion() },
        );
        if (result.isError && decision.kind !== 'offer') {
          // The held list offers nothing newer, but the service could not be asked: say so.
          const message = formatApiError(result.error);
          update(silent ? { errorMessage: message } : { errorMessage: message, ...phaseChange('error') });
          if (!silent && alive.current) showErrorToast(message);
          return;
        }
        apply(decision, false);
      } catch (failure) {
        const message = messageOf(failure, 'Could not check for updates.');
        update(silent ? { errorMessage: message } : { errorMessage: message, ...phaseChange('error') });
      } finally {
        explicitCheckRunning.current = false;
      }
    },
    [refetch, apply, update],
  );

  const dismiss = useCallback(() => {
    const version = latest.current.available?.version;
    if (typeof version === 'string' && version !== '') rememberKnownAppVersion(version);
    update({ isOpen: false, phase: 'idle', errorMessage: null, progress: 0, savedFilePath: null });
  }, [update]);

  const downloadUrl = fields.available ? installerUrlFor(fields.available, detectPlatform()) : '';
  const downloadUrlRef = useRef(downloadUrl);
  downloadUrlRef.current = downloadUrl;

  const download = useCallback(async () => {
    const url = downloadUrlRef.current;
    if (url === '') return;
    // Remembered after the download is the version that was downloaded.
    const version = latest.current.available?.version;
    update({ phase: 'downloading', progress: 0, errorMessage: null, savedFilePath: null });
    downloadRunning.current = true;
    try {
      const savedPath = await downloadInstaller(url, (report) => update({ progress: report.percent }));
      downloadRunning.current = false;
      if (!alive.current) return;
      if (typeof version === 'string' && version !== '') rememberKnownAppVersion(version);
      update({ savedFilePath: savedPath, phase: 'done', progress: 100 });
    } catch (failure) {
      downloadRunning.current = false;
      update({ errorMessage: messageOf(failure, 'Could not download the update.'), phase: 'error' });
    }
  }, [update]);

  return useMemo(
    () => ({ ...fields, downloadUrl, dismiss, download, checkForUpdate }),
    [fields, downloadUrl, dismiss, download, checkForUpdate],
  );
}
