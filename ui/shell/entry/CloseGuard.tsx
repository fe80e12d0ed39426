/**
 * Decides a close request on the window: with unsaved tabs it asks first,
 * otherwise the page ends the process itself. An update's restart asks the
 * same question first.
 */
import { lazy, Suspense, useEffect, useRef, useState } from 'react';
import { getCurrentWindow, isDesktopApp, type UnlistenFn } from '../../platform';
import { hasUnsavedTabs, useRequestTabsStore } from '../../requests';
import { useResponseDisplayCacheStore } from '../../responses';
import { closeApp, isClosingApp } from './closeApp';

function unsavedChangesExist(): boolean {
  const cache = useResponseDisplayCacheStore.getState();
  return hasUnsavedTabs(useRequestTabsStore.getState(), (key) => cache.getEntry(key));
}

/** Asks the mounted guard whether a restart may drop unsaved tabs. */
let askBeforeRestart: (() => Promise<boolean>) | null = null;

/**
 * True when the app may restart now: no tab has unsaved edits, or the member
 * chose to discard them.
 */
export function confirmRestartWithUnsavedTabs(): Promise<boolean> {
  if (!unsavedChangesExist() || !askBeforeRestart) return Promise.resolve(true);
  return askBeforeRestart();
}

type Question = { kind: 'close' } | { kind: 'restart'; answer: (restart: boolean) => void };

// The dialog's code loads with the first question, not with the first screen.
const ConfirmDialog = lazy(() => import('./deferred/ConfirmDialog').then((module) => ({ default: module.ConfirmDialog })));

export function CloseGuard() {
  const [question, setQuestion] = useState<Question | null>(null);
  const open = question !== null;
  const setOpen = (value: boolean) => {
    if (value) setQuestion({ kind: 'close' });
    else
      setQuestion((current) => {
        if (current?.kind === 'restart') current.answer(false);
        return null;
      });
  };
  const mounted = useRef(true);
  // Once asked for, the dialog stays mounted, so that it can animate closed.
  const [dialogWanted, setDialogWanted] = useState(false);
  if (question !== null && !dialogWanted) setDialogWanted(true);

  useEffect(() => {
    askBeforeRestart = () =>
      new Promise<boolean>((resolve) => {
        setQuestion((current) => {
          if (current?.kind === 'restart') current.answer(false);
          return { kind: 'restart', answer: resolve };
        });
      });
    return () => {
      askBeforeRestart = null;
    };
  }, []);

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

  if (!dialogWanted) return null;
  const restart = question?.kind === 'restart' ? question : null;
  return (
    <Suspense fallback={null}>
      <ConfirmDialog
        isOpen={open}
        title="Unsaved changes"
        description={
          restart
            ? 'You have unsaved changes in one or more tabs. Restarting the app to update will discard them.'
            : 'You have unsaved changes in one or more tabs. Closing the app will discard them.'
        }
        confirmLabel={restart ? 'Update anyway' : 'Close anyway'}
        cancelLabel="Cancel"
        confirmColor="red"
        onOpenChange={setOpen}
        onConfirm={() => {
          if (!restart) return closeApp();
          // Answered before the dialog closes, so the close does not count as a refusal.
          setQuestion(null);
          restart.answer(true);
        }}
      />
    </Suspense>
  );
}
