import { AppUpdaterDialog } from './AppUpdaterDialog';
import { useApiAppVersionCheck, useAppUpdater } from './AppUpdaterProvider';
import { ReleaseDownloadDialog } from './ReleaseDownloadDialog';

/** The two update dialogs, opened and closed by their flows' state alone. */
export function UpdateDialogs() {
  const signed = useAppUpdater();
  const server = useApiAppVersionCheck();
  return (
    <>
      <AppUpdaterDialog
        isOpen={signed.isModalOpen}
        phase={signed.phase}
        progress={signed.progress}
        errorMessage={signed.errorMessage}
        currentVersion={signed.currentVersion}
        update={signed.update}
        onDismiss={signed.dismissUpdate}
        onInstall={() => void signed.installUpdate()}
        onRetry={() => void signed.checkForUpdate()}
      />
      <ReleaseDownloadDialog
        isOpen={server.isOpen}
        phase={server.phase}
        progress={server.progress}
        errorMessage={server.errorMessage}
        currentVersion={server.currentVersion}
        release={server.available}
        downloadUrl={server.downloadUrl}
        savedFilePath={server.savedFilePath}
        onDismiss={server.dismiss}
        onDownload={() => void server.download()}
      />
    </>
  );
}
