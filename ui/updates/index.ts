// What the application shell uses of the update flows.
export { AppUpdaterProvider, useAppUpdater, useApiAppVersionCheck, type AppUpdaterProviderProps } from './AppUpdaterProvider';
export { UpdateDialogs } from './UpdateDialogs';
export { CheckForUpdatesButton, type CheckForUpdatesButtonProps } from './CheckForUpdatesButton';
export { AppVersionChip } from './AppVersionChip';
export { AppUpdaterDialog, type AppUpdaterDialogProps } from './AppUpdaterDialog';
export { ReleaseDownloadDialog, type ReleaseDownloadDialogProps } from './ReleaseDownloadDialog';
export { UPDATE_STEPS, updateStepStates, UpdateStepDot, type StepState } from './updateSteps';
export { useAppUpdaterState, type AppUpdaterState, type UpdaterPhase } from './useAppUpdaterState';
export {
  useApiAppVersionCheckState,
  VERSION_CHECK_DELAY_MS,
  type ApiAppVersionCheckState,
  type VersionCheckPhase,
} from './useApiAppVersionCheckState';
export { describeUpdaterError } from './updaterErrors';
export { evaluateVersionList } from './versionDecision';
export { compareVersions, isNewerVersion, pickLatestAppVersion } from './versionOrder';
export { KNOWN_APP_VERSION_KEY, readKnownAppVersion, rememberKnownAppVersion } from './knownVersion';
export { apiOrigin, detectPlatform, installerUrlFor, type Platform } from './installerUrl';
export { downloadInstaller, downloadInBrowser, downloadReleaseFile, type DownloadProgress } from './installerDownload';
export { installerFileName } from './installerFileName';
export { fileNameFromPath, showInstallerInFolder } from './releaseFile';
