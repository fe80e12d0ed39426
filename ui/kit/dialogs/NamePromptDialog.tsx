import { Button, TextInput } from '@mantine/core';
import { useEffect, useState, type FormEvent } from 'react';
import { showErrorToast } from '../feedback/toast';
import { DialogDescription, DialogFooter, DialogFrame } from './DialogFrame';

export interface NamePromptDialogProps {
  isOpen: boolean;
  title: string;
  description?: string;
  initialValue: string;
  placeholder: string;
  submitLabel: string;
  cancelLabel?: string;
  isSubmitting: boolean;
  onOpenChange(open: boolean): void;
  /** Receives the trimmed name; may be asynchronous; a throw keeps the dialog open with the typed text. */
  onSubmit(name: string): unknown;
}

/** One name to create or rename something. */
export function NamePromptDialog({
  isOpen,
  title,
  description,
  initialValue,
  placeholder,
  submitLabel,
  cancelLabel = 'Cancel',
  isSubmitting,
  onOpenChange,
  onSubmit,
}: NamePromptDialogProps) {
  const [value, setValue] = useState(initialValue);

  // Every opening starts from the caller's value, never from abandoned text.
  useEffect(() => {
    if (isOpen) setValue(initialValue);
  }, [isOpen, initialValue]);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const name = value.trim();
    if (name === '') {
      showErrorToast('Name is required');
      return;
    }
    try {
      await onSubmit(name);
      onOpenChange(false);
    } catch {
      // The caller has reported the failure; the typed name stays for a retry.
    }
  };

  return (
    <DialogFrame isOpen={isOpen} title={title} isBusy={isSubmitting} onDismiss={() => onOpenChange(false)}>
      <form onSubmit={(event) => void submit(event)}>
        {description && <DialogDescription>{description}</DialogDescription>}
        <TextInput
          mt={description ? 'sm' : 0}
          data-autofocus
          aria-label={placeholder}
          placeholder={placeholder}
          value={value}
          disabled={isSubmitting}
          onChange={(event) => setValue(event.currentTarget.value)}
        />
        <DialogFooter>
          <Button variant="default" disabled={isSubmitting} onClick={() => onOpenChange(false)}>
            {cancelLabel}
          </Button>
          <Button type="submit" loading={isSubmitting}>
            {submitLabel}
          </Button>
        </DialogFooter>
      </form>
    </DialogFrame>
  );
}
