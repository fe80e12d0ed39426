import { Button } from '@mantine/core';
import { DialogDescription, DialogFrame } from './DialogFrame';

export interface UnsavedChangesDialogProps {
  isOpen: boolean;
  title: string;
  description: string;
  isSaving: boolean;
  onOpenChange(open: boolean): void;
  /** May be asynchronous; answering exactly false (or throwing) keeps the dialog open. */
  onSaveAndClose(): unknown;
  onDiscard(): void;
}

/**
 * Cancel, Discard or Save & Close before something with unsaved edits closes.
 * "Save & Close" has the focus when it opens, so Enter keeps the work.
 */
export function UnsavedChangesDialog({
  isOpen,
  title,
  description,
  isSaving,
  onOpenChange,
  onSaveAndClose,
  onDiscard,
}: UnsavedChangesDialogProps) {
  const close = () => onOpenChange(false);

  const saveAndClose = async () => {
    try {
      if ((await onSaveAndClose()) !== false) close();
    } catch {
      // The caller has reported the failure; nothing is lost.
    }
  };

  return (
    <DialogFrame
      isOpen={isOpen}
      title={title}
      isBusy={isSaving}
      onDismiss={close}
      footer={
        <>
          <Button variant="default" disabled={isSaving} onClick={close}>
            Cancel
          </Button>
          <Button
            variant="outline"
            disabled={isSaving}
            onClick={() => {
              onDiscard();
              close();
            }}
          >
            Discard
          </Button>
          <Button loading={isSaving} data-autofocus onClick={() => void saveAndClose()}>
            Save &amp; Close
          </Button>
        </>
      }
    >
      <DialogDescription>{description}</DialogDescription>
    </DialogFrame>
  );
}
