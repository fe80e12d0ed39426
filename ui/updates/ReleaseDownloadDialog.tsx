import { Button } from '@mantine/core';
import { CheckCircleIcon } from '../kit';
import { isDesktopApp } from '../platform';
import type { AppVersionEntry } from '../workspaces';
import { fileNameFromPath, showInstallerInFolder } from './releaseFile';
import { DownloadIcon, FolderOpenIcon } from './updateIcons';
import { UpdateModal } from './UpdateModal';
import { UpdateProgressBar } from './UpdateProgressBar';
import type { VersionCheckPhase } from './useApiAppVersionCheckState';

export interface ReleaseDownloadDialogProps {
  isOpen: boolean;
  release: AppVersionEntry | null;
  currentVersion: string | null;
  downloadUrl: string;
  phase: VersionCheckPhase;
  progress: number;
  errorMessage: string | null;
  savedFilePath: string | null;
  onDismiss(): void;
  onDownload(): void;
}

type Look = 'offer' | 'downloading' | 'done' | 'error';

function lookOf(phase: VersionCheckPhase): Look {
  return phase === 'downloading' || phase === 'done' || phase === 'error' ? phase : 'offer';
}

function titleOf(look: Look, version: string): string {
  switch (look) {
    case 'error':
      return 'Download failed';
    case 'done':
      return 'Download complete';
    case 'downloading':
      return `Downloading v${version}`;
    default:
      return `Version ${version} is available`;
  }
}

/** The server version check's dialog: the offer, the download, the saved file or the failure. */
export function ReleaseDownloadDialog(props: ReleaseDownloadDialogProps) {
  const { isOpen, release, currentVersion, downloadUrl, phase, progress, errorMessage, savedFilePath, onDismiss, onDownload } =
    props;
  if (!release) return null;
  const look = lookOf(phase);
  const desktop = isDesktopApp();
  const description = typeof release.description === 'string' ? release.description : '';
  const showNotes = (look === 'offer' || look === 'error') && description.trim() !== '';
  const fileName = fileNameFromPath(savedFilePath);

  return (
    <UpdateModal
      isOpen={isOpen}
      isBusy={look === 'downloading'}
      onDismiss={onDismiss}
      width={448}
      headerClassName="vq-release__header"
      label={titleOf(look, release.version)}
      header={
        <span className="vq-release__titles">
          <span className="vq-release__label" aria-hidden="true">
            App update
          </span>
          <span className="vq-release__title">{titleOf(look, release.version)}</span>
        </span>
      }
    >
      <div className="vq-release__body">
        {look !== 'error' && (
          <div className="vq-release__installed">
            <span className="vq-release__installed-label">Installed</span>
            <span className="vq-release__installed-value vq-update-mono">{currentVersion ? `v${currentVersion}` : '—'}</span>
          </div>
        )}
        {showNotes && <p className="vq-release__notes">{description}</p>}
        {look !== 'downloading' && downloadUrl === '' && (
          <p className="vq-release__missing-url">No download URL for this platform. Check appVersions on the API.</p>
        )}
        {look === 'downloading' && (
          <div>
            <div className="vq-release__progress-row">
              <span className="vq-release__progress-label">Downloading installer…</span>
              <span className="vq-release__progress-value vq-update-mono">{progress}%</span>
            </div>
            <UpdateProgressBar label="Download progress" value={progress} indeterminate={progress === 0} color="accent" height={6} track="default" />
          </div>
        )}
        {look === 'done' && (
          <div className="vq-release__saved">
            <div className="vq-release__success">
              <CheckCircleIcon size={16} />
              <span>Installer saved to your Downloads folder.</span>
            </div>
            {fileName !== '' && (
              <div className="vq-release__file">
                <span className="vq-release__file-name vq-update-mono" title={savedFilePath ?? undefined}>
                  {fileName}
                </span>
                {desktop && (
                  <button type="button" className="vq-release__show" onClick={() => void showInstallerInFolder(savedFilePath)}>
                    Show in folder
                  </button>
                )}
              </div>
            )}
            <p className="vq-release__hint">Run the installer to complete the update.</p>
          </div>
        )}
        {look === 'error' && <div className="vq-release__error">{errorMessage ?? 'Could not download the update.'}</div>}
      </div>
      <div className="vq-release__footer">
        {look === 'downloading' && <p className="vq-release__hint">Keep the app open until the download finishes.</p>}
        {look === 'done' && (
          <>
            {desktop && savedFilePath && (
              <Button variant="light" color="gray" className="vq-update-btn-neutral" leftSection={<FolderOpenIcon size={16} />} onClick={() => void showInstallerInFolder(savedFilePath)}>
                Open folder
              </Button>
            )}
            <Button variant="light" color="gray" className="vq-update-btn-neutral" onClick={onDismiss}>
              Done
            </Button>
          </>
        )}
        {(look === 'offer' || look === 'error') && (
          <>
            <Button variant="light" color="gray" className="vq-update-btn-neutral" onClick={onDismiss}>
              Later
            </Button>
            <Button leftSection={<DownloadIcon size={16} />} disabled={look === 'offer' && downloadUrl === ''} onClick={onDownload}>
              {look === 'error' ? 'Retry' : 'Download'}
            </Button>
          </>
        )}
      </div>
    </UpdateModal>
  );
}
