import { Button, type MantineColor } from '@mantine/core';
import { useEffect, useRef } from 'react';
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
  onOpenChange(open: boolean): void;
  /** May be asynchronous; a throw keeps the dialog open (the caller shows its own message). */
  onConfirm(): unknown;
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
  onOpenChange,
  onConfirm,
}: ConfirmDialogProps) {
  const confirm = async () => {
    try {
      await onConfirm();
      onOpenChange(false);
    } catch {
      // The caller has already reported the failure; the member may retry.
    }
  };

  // The window listener sees the latest confirm without re-subscribing.
  const confirmRef = useRef(confirm);
  confirmRef.current = confirm;

  useEffect(() => {
    if (!isOpen || isConfirmLoading) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isEnterKey(event) || event.repeat) return;
      if (event.metaKey || event.ctrlKey || event.altKey || event.shiftKey) return;
      event.preventDefault();
      void confirmRef.current();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [isOpen, isConfirmLoading]);

  return (
    <DialogFrame
      isOpen={isOpen}
      title={title}
      isBusy={isConfirmLoading}
      onDismiss={() => onOpenChange(false)}
      footer={
        <>
          <Button variant="default" disabled={isConfirmLoading} onClick={() => onOpenChange(false)}>
            {cancelLabel}
          </Button>
          <Button color={confirmColor} loading={isConfirmLoading} onClick={() => void confirm()}>
            {confirmLabel}
          </Button>
        </>
      }
    >
      {description && <DialogDescription>{description}</DialogDescription>}
    </DialogFrame>
  );
}
