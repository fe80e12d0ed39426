/**
 * Decides a close request on the window: with unsaved tabs (request tabs, or
 * the environment manager's variables) it asks first, otherwise the page
 * ends the process itself. An update's restart and signing out ask the same
 * question first.
 */
import { lazy, Suspense, useEffect, useRef, useState } from 'react';
import { getCurrentWindow, isDesktopApp, type UnlistenFn } from '../../platform';
import { hasUnsavedEnvironmentDrafts, hasUnsavedTabs, useRequestTabsStore } from '../../requests';
import { useResponseDisplayCacheStore } from '../../responses';
import { closeApp, isClosingApp } from './closeApp';

function unsavedChangesExist(): boolean {
  const cache = useResponseDisplayCacheStore.getState();
  return hasUnsavedTabs(useRequestTabsStore.getState(), (key) => cache.getEntry(key)) || hasUnsavedEnvironmentDrafts();
}

/** What, besides closing the window, would drop unsaved tabs: the question is asked first. */
type DroppingAction = 'restart' | 'signOut';

/** Asks the mounted guard whether the action may drop unsaved tabs. */
let askBefore: ((action: DroppingAction) => Promise<boolean>) | null = null;

function confirmDroppingUnsavedTabs(action: DroppingAction): Promise<boolean> {
  if (!unsavedChangesExist() || !askBefore) return Promise.resolve(true);
  return askBefore(action);
}

/**
 * True when the app may restart now: no tab has unsaved edits, or the member
 * chose to discard them.
 */
export function confirmRestartWithUnsavedTabs(): Promise<boolean> {
  return confirmDroppingUnsavedTabs('restart');
}

/**
 * True when the member may be signed out now (signing out reloads the page):
 * no tab has unsaved edits, or the member chose to discard them.
 */
export function confirmSignOutWithUnsavedTabs(): Promise<boolean> {
  return confirmDroppingUnsavedTabs('signOut');
}

type Question = { kind: 'close' } | { kind: DroppingAction; answer: (go: boolean) => void };

const questionTexts: Record<Question['kind'], { description: string; confirmLabel: string }> = {
  close: { description: 'You have unsaved changes in one or more tabs. Closing the app will discard them.', confirmLabel: 'Close anyway' },
  restart: {
    description: 'You have unsaved changes in one or more tabs. Restarting the app to update will discard them.',
    confirmLabel: 'Update anyway',
  },
  signOut: { description: 'You have unsaved changes in one or more tabs. Logging out will discard them.', confirmLabel: 'Log out anyway' },
};

// The dialog's code loads with the first question, not with the first screen.
const ConfirmDialog = lazy(() => import('./deferred/ConfirmDialog').then((module) => ({ default: module.ConfirmDialog })));

export function CloseGuard() {
  const [question, setQuestion] = useState<Question | null>(null);
  const open = question !== null;
  // A question that gives way to another, or closes unanswered, is answered "no".
  const replaceQuestion = (next: Question | null) =>
    setQuestion((current) => {
      if (current && current.kind !== 'close') current.answer(false);
      return next;
    });
  const setOpen = (value: boolean) => replaceQuestion(value ? { kind: 'close' } : null);
  const mounted = useRef(true);
  // Once asked for, the dialog stays mounted, so that it can animate closed.
  const [dialogWanted, setDialogWanted] = useState(false);
  if (question !== null && !dialogWanted) setDialogWanted(true);
  // The texts stay those of the last question while the dialog animates closed.
  const [shownKind, setShownKind] = useState<Question['kind']>('close');
  if (question !== null && question.kind !== shownKind) setShownKind(question.kind);

  useEffect(() => {
    askBefore = (action) => new Promise<boolean>((resolve) => replaceQuestion({ kind: action, answer: resolve }));
    return () => {
      askBefore = null;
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
  const texts = questionTexts[shownKind];
  return (
    <Suspense fallback={null}>
      <ConfirmDialog
        isOpen={open}
        title="Unsaved changes"
        description={texts.description}
        confirmLabel={texts.confirmLabel}
        cancelLabel="Cancel"
        confirmColor="red"
        // Enter, and a press on the first-focused button, keep the unsaved work.
        defaultChoice="cancel"
        onOpenChange={setOpen}
        onConfirm={() => {
          if (!question || question.kind === 'close') return closeApp();
          // Answered before the dialog closes, so the close does not count as a refusal.
          setQuestion(null);
          question.answer(true);
        }}
      />
    </Suspense>
  );
}
