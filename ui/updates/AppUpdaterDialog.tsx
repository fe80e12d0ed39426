import { Button } from '@mantine/core';
import { Fragment, type ReactNode } from 'react';
import { CheckCircleIcon } from '../kit';
import type { updater } from '../platform';
import { AlertCircleIcon, DownloadIcon, InfoCircleIcon, RefreshIcon, SparklesIcon } from './updateIcons';
import { UPDATE_STEPS, UpdateStepDot, updateStepStates } from './updateSteps';
import { UpdateModal } from './UpdateModal';
import { UpdateProgressBar } from './UpdateProgressBar';
import type { UpdaterPhase } from './useAppUpdaterState';

export interface AppUpdaterDialogProps {
  isOpen: boolean;
  phase: UpdaterPhase;
  update: Pick<updater.UpdateRecord, 'version' | 'body'> | null;
  progress: number;
  errorMessage: string | null;
  currentVersion: string | null;
  onInstall(): void;
  onRetry(): void;
  onDismiss(): void;
}

type Look = 'offer' | 'downloading' | 'installing' | 'error';

interface LookParts {
  chip: string;
  tone: 'primary' | 'success' | 'danger';
  icon: ReactNode;
}

const LOOKS: Record<Look, LookParts> = {
  offer: { chip: 'Software update', tone: 'primary', icon: <SparklesIcon size={12} /> },
  downloading: { chip: 'Downloading', tone: 'primary', icon: <DownloadIcon size={12} /> },
  installing: { chip: 'Installing', tone: 'success', icon: <CheckCircleIcon size={12} /> },
  error: { chip: 'Update failed', tone: 'danger', icon: <AlertCircleIcon size={12} /> },
};

function lookOf(phase: UpdaterPhase): Look {
  if (phase === 'error') return 'error';
  if (phase === 'downloading' || phase === 'installing') return phase;
  return 'offer';
}

/** The signed update's dialog: the offer, its download and installation, or the failure. */
export function AppUpdaterDialog({
  isOpen,
  phase,
  update,
  progress,
  errorMessage,
  currentVersion,
  onInstall,
  onRetry,
  onDismiss,
}: AppUpdaterDialogProps) {
  const look = lookOf(phase);
  const busy = look === 'downloading' || look === 'installing';
  const newVersion = typeof update?.version === 'string' ? update.version : '';
  const notes = typeof update?.body === 'string' ? update.body.trim() : '';
  const parts = LOOKS[look];
  const title =
    look === 'error' ? 'Something went wrong' : busy ? `Updating to v${newVersion}` : 'New version available';
  const steps = updateStepStates(phase);

  return (
    <UpdateModal
      isOpen={isOpen}
      isBusy={busy}
      onDismiss={onDismiss}
      width={420}
      headerClassName="vq-updater__header"
      label={title}
      header={
        <span>
          <span
            className="vq-updater__chip"
            data-tone={parts.tone}
            data-bounce={look === 'downloading' || undefined}
            aria-hidden="true"
          >
            {parts.icon}
            {parts.chip}
          </span>
          <span className="vq-updater__title">{title}</span>
        </span>
      }
    >
      <div className="vq-updater__body">
        {look !== 'error' && (
          <div className="vq-updater__versions">
            <span className="vq-updater__versions-label">Version</span>
            <span className="vq-updater__versions-values vq-update-mono">
              {currentVersion && <span className="vq-updater__pill">v{currentVersion}</span>}
              {newVersion !== '' && newVersion !== currentVersion && (
                <>
                  <span className="vq-updater__arrow">→</span>
                  <span className="vq-updater__pill" data-new="true">
                    v{newVersion}
                  </span>
                </>
              )}
            </span>
          </div>
        )}
        {look === 'error' && (
          <>
            <div className="vq-updater__error" role="alert">
              <AlertCircleIcon size={16} />
              <span>{errorMessage ?? 'An unexpected error occurred during the update process.'}</span>
            </div>
            <div className="vq-updater__code">
              <InfoCircleIcon size={14} />
              <span>
                Error code: <span className="vq-updater__code-value vq-update-mono">ERR_DOWNLOAD_FAILED</span>
              </span>
            </div>
          </>
        )}
        {look === 'offer' && notes !== '' && (
          <div>
            <p className="vq-updater__notes-heading">Release notes</p>
            <p className="vq-updater__notes">{notes}</p>
          </div>
        )}
        {busy && (
          <div className="vq-updater__progress">
            <div className="vq-updater__progress-row">
              <span className="vq-updater__progress-label">
                {look === 'downloading' ? 'Downloading files…' : 'Installing update…'}
              </span>
              <span className="vq-updater__progress-value vq-update-mono">{look === 'downloading' ? `${progress}%` : '—'}</span>
            </div>
            <UpdateProgressBar
              label="Update progress"
              value={look === 'downloading' ? progress : 100}
              indeterminate={look === 'installing'}
              color={look === 'downloading' ? 'accent' : 'success'}
              height={4}
              track="neutral"
            />
            <div className="vq-updater__steps">
              {UPDATE_STEPS.map((label, index) => (
                <Fragment key={label}>
                  {index > 0 && <span className="vq-updater__separator">›</span>}
                  <span className="vq-updater__step" data-state={steps[index]}>
                    <UpdateStepDot state={steps[index]!} />
                    {label}
                  </span>
                </Fragment>
              ))}
            </div>
          </div>
        )}
      </div>
      <div className="vq-updater__footer" data-busy={busy || undefined}>
        {look === 'downloading' && <p className="vq-updater__note">Please don't close the app during the update</p>}
        {look === 'installing' && <p className="vq-updater__note">The app will restart automatically when done</p>}
        {look === 'error' && (
          <>
            <Button size="xs" variant="light" color="gray" className="vq-update-btn-neutral" onClick={onDismiss}>
              Dismiss
            </Button>
            <Button size="xs" color="danger" leftSection={<RefreshIcon size={14} />} onClick={onRetry}>
              Try again
            </Button>
          </>
        )}
        {look === 'offer' && (
          <>
            <Button size="xs" variant="light" color="gray" className="vq-update-btn-neutral" onClick={onDismiss}>
              Later
            </Button>
            <Button size="xs" leftSection={<DownloadIcon size={14} />} onClick={onInstall}>
              Update now
            </Button>
          </>
        )}
      </div>
    </UpdateModal>
  );
}
