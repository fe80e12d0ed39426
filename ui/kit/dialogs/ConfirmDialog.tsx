import { Button, type MantineColor } from '@mantine/core';
import { useEffect, useRef, useState } from 'react';
import { isEnterKey } from '../shortcuts/shortcuts';
import { DialogDescription, DialogFrame } from './DialogFrame';

export interface ConfirmDialogProps {
  isOpen: boolean;
  title: string;
  description?: string;
  confirmLabel: string;
  cancelLabel?: string;
  /** The kit's colour name of the confirm button. */
  confirmColor: MantineColor;
  isConfirmLoading?: boolean;
  /**
   * The choice Enter makes when the dialog opens. "confirm" (the default)
   * focuses the confirm button and lets Enter anywhere in the dialog confirm;
   * "cancel" focuses Cancel and leaves Enter to the focused button, for a
   * confirm that throws work away.
   */
  defaultChoice?: 'confirm' | 'cancel';
  onOpenChange(open: boolean): void;
  /** May be asynchronous; a throw keeps the dialog open (the caller shows its own message). */
  onConfirm(): unknown;
}

/** Controls that act on Enter themselves: a focused "Cancel" must cancel, not confirm. */
const OWN_ENTER_TARGETS = 'button, a[href], input, textarea, select, [role="button"]';

function handlesEnterItself(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest(OWN_ENTER_TARGETS) !== null;
}

/** A yes/no question that closes only when its confirm callback succeeds. */
export function ConfirmDialog({
  isOpen,
  title,
  description,
  confirmLabel,
  cancelLabel = 'Cancel',
  confirmColor,
  isConfirmLoading = false,
  defaultChoice = 'confirm',
  onOpenChange,
  onConfirm,
}: ConfirmDialogProps) {
  const enterConfirms = defaultChoice === 'confirm';
  // A confirm that is running, or that succeeded and is waiting for its
  // caller to close the dialog, must not run again: a second Enter or click
  // would repeat a delete. The ref answers before React has re-rendered.
  const [running, setRunning] = useState(false);
  const runningRef = useRef(false);
  const busy = isConfirmLoading || running;

  useEffect(() => {
    runningRef.current = false;
    setRunning(false);
  }, [isOpen]);

  const confirm = async () => {
    if (runningRef.current) return;
    runningRef.current = true;
    setRunning(true);
    try {
      await onConfirm();
    } catch {
      // The caller has already reported the failure; the member may retry.
      runningRef.current = false;
      setRunning(false);
      return;
    }
    onOpenChange(false);
  };

  // The window listener sees the latest confirm without re-subscribing.
  const confirmRef = useRef(confirm);
  confirmRef.current = confirm;

  useEffect(() => {
    if (!isOpen || busy || !enterConfirms) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isEnterKey(event)) return;
      if (event.repeat) {
        // Holding Enter down confirms once, also on a focused button.
        event.preventDefault();
        return;
      }
      if (event.metaKey || event.ctrlKey || event.altKey || event.shiftKey) return;
      if (handlesEnterItself(event.target)) return;
      event.preventDefault();
      void confirmRef.current();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [isOpen, busy, enterConfirms]);

  return (
    <DialogFrame
      isOpen={isOpen}
      title={title}
      isBusy={busy}
      onDismiss={() => onOpenChange(false)}
      footer={
        <>
          <Button variant="default" disabled={busy} data-autofocus={enterConfirms ? undefined : true} onClick={() => onOpenChange(false)}>
            {cancelLabel}
          </Button>
          {/* Focused on opening by default, so Enter confirms until the member moves to "Cancel". */}
          <Button color={confirmColor} loading={busy} data-autofocus={enterConfirms ? true : undefined} onClick={() => void confirm()}>
            {confirmLabel}
          </Button>
        </>
      }
    >
      {description && <DialogDescription>{description}</DialogDescription>}
    </DialogFrame>
  );
}
