import { Group, Modal, Text } from '@mantine/core';
import type { ReactNode } from 'react';

export interface DialogFrameProps {
  isOpen: boolean;
  title: ReactNode;
  /** While set, Escape and the backdrop do nothing. */
  isBusy: boolean;
  /** Called when the member dismisses the dialog. */
  onDismiss(): void;
  children?: ReactNode;
  /** The buttons; left out by a dialog whose footer lives inside its own form. */
  footer?: ReactNode;
}

/**
 * The one frame of the shared dialogs: centred over a blurred, darkened
 * backdrop, no close cross, buttons at the footer's end.
 */
export function DialogFrame({ isOpen, title, isBusy, onDismiss, children, footer }: DialogFrameProps) {
  return (
    <Modal
      opened={isOpen}
      onClose={onDismiss}
      centered
      withCloseButton={false}
      closeOnEscape={!isBusy}
      closeOnClickOutside={!isBusy}
      overlayProps={{ backgroundOpacity: 0.55, blur: 4 }}
      radius="lg"
      title={
        <Text component="span" fw={700} size="lg">
          {title}
        </Text>
      }
    >
      {children}
      {footer !== undefined && <DialogFooter>{footer}</DialogFooter>}
    </Modal>
  );
}

/** A dialog's description paragraph. */
export function DialogDescription({ children }: { children: ReactNode }) {
  return (
    <Text size="sm" c="dimmed">
      {children}
    </Text>
  );
}

/** The footer row: buttons at the end. */
export function DialogFooter({ children }: { children: ReactNode }) {
  return (
    <Group justify="flex-end" gap="sm" mt="lg">
      {children}
    </Group>
  );
}
