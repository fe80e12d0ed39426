import { Button, Loader } from '@mantine/core';
import { isNativeUpdaterEnabled } from '../kit';
import { isDesktopApp } from '../platform';
import { useApiAppVersionCheck, useAppUpdater } from './AppUpdaterProvider';
import { DownloadIcon } from './updateIcons';

export interface CheckForUpdatesButtonProps {
  className?: string;
  onCheckStart?: () => void;
}

/** The manual check: the signed updater first, then the service's version list unless the first opened its dialog. */
export function CheckForUpdatesButton({ className = 'vq-check-updates', onCheckStart }: CheckForUpdatesButtonProps) {
  const server = useApiAppVersionCheck();
  const signed = useAppUpdater();
  if (!isDesktopApp()) return null;

  const checking = server.phase === 'checking';
  const press = () => {
    onCheckStart?.();
    if (!isNativeUpdaterEnabled()) {
      void server.checkForUpdate();
      return;
    }
    // The popover closes at the press; the checks go on without this button.
    void (async () => {
      await signed.checkForUpdate();
      if (signed.isModalOpenNow()) return;
      await server.checkForUpdate();
    })();
  };

  return (
    <Button
      fullWidth
      size="sm"
      variant="subtle"
      justify="flex-start"
      className={className}
      disabled={checking}
      leftSection={checking ? <Loader size={12} color="currentColor" /> : <DownloadIcon size={16} />}
      onClick={press}
    >
      {checking
        ? 'Checking for updates…'
        : `Check for updates${server.currentVersion ? ` (v${server.currentVersion})` : ''}`}
    </Button>
  );
}
