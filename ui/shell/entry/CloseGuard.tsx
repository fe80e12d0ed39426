/**
 * Decides a close request on the window: with unsaved tabs it asks first,
 * otherwise the page ends the process itself.
 */
import { useEffect, useRef, useState } from 'react';
import { ConfirmDialog } from '../../kit';
import { getCurrentWindow, isDesktopApp, type UnlistenFn } from '../../platform';
import { hasUnsavedTabs, useRequestTabsStore } from '../../requests';
import { useResponseDisplayCacheStore } from '../../responses';
import { closeApp, isClosingApp } from './closeApp';

function unsavedChangesExist(): boolean {
  const cache = useResponseDisplayCacheStore.getState();
  return hasUnsavedTabs(useRequestTabsStore.getState(), (key) => cache.getEntry(key));
}

export function CloseGuard() {
  const [open, setOpen] = useState(false);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    if (!isDesktopApp()) return;
    let unlisten: UnlistenFn | null = null;
    getCurrentWindow()
      .onCloseRequested((event) => {
        if (isClosingApp()) return;
        if (unsavedChangesExist()) {
          event.preventDefault();
          if (mounted.current) setOpen(true);
          return;
        }
        void closeApp();
      })
      .then((stop) => {
        if (mounted.current) unlisten = stop;
        else stop();
      })
      .catch(() => {
        // Without a listener the shell closes the window by itself.
      });
    return () => {
      mounted.current = false;
      unlisten?.();
    };
  }, []);

  return (
    <ConfirmDialog
      isOpen={open}
      title="Unsaved changes"
      description="You have unsaved changes in one or more tabs. Closing the app will discard them."
      confirmLabel="Close anyway"
      cancelLabel="Cancel"
      confirmColor="red"
      onOpenChange={setOpen}
      onConfirm={() => closeApp()}
    />
  );
}
