import type { AppVersionEntry } from '../workspaces';
import { isNewerVersion, pickLatestAppVersion } from './versionOrder';

/** What a check makes of one version list. */
export type VersionDecision =
  /** Nothing to show. */
  | { kind: 'quiet' }
  /** The member is up to date: back to idle with the latest-version toast (non-silent only). */
  | { kind: 'latest' }
  /** The picked version is not newer: remember it; a non-silent check also shows the toast. */
  | { kind: 'not-newer'; version: string; showToast: boolean }
  /** Offer the entry in the dialog. */
  | { kind: 'offer'; entry: AppVersionEntry };

export interface VersionContext {
  currentVersion: string | null;
  knownVersion: string | null;
}

/**
 * The decision on one version list. A silent check stays quiet where a
 * manual one reports; a forced one offers a newer version even when it was
 * already dismissed.
 */
export function evaluateVersionList(
  list: readonly AppVersionEntry[],
  { silent = false, force = false }: { silent?: boolean; force?: boolean },
  { currentVersion, knownVersion }: VersionContext,
): VersionDecision {
  const picked = pickLatestAppVersion(list);
  if (!picked || typeof picked.version !== 'string' || picked.version === '') {
    return silent ? { kind: 'quiet' } : { kind: 'latest' };
  }
  if (!isNewerVersion(picked.version, currentVersion)) {
    return { kind: 'not-newer', version: picked.version, showToast: !silent };
  }
  if (silent && !force && knownVersion === picked.version) return { kind: 'quiet' };
  return { kind: 'offer', entry: picked };
}

/** The toast of an up-to-date check, naming the installed version when known. */
export function latestVersionText(currentVersion: string | null): string {
  return currentVersion ? `You're on the latest version (v${currentVersion}).` : "You're on the latest version.";
}
