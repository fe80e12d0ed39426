import { Modal } from '@mantine/core';
import type { ReactNode } from 'react';
import './updates.css';

export interface UpdateModalProps {
  isOpen: boolean;
  /** While set there is no close button, and Escape and the backdrop do nothing. */
  isBusy: boolean;
  onDismiss(): void;
  width: number;
  /** Class of the header row, which also holds the close button. */
  headerClassName: string;
  header: ReactNode;
  children: ReactNode;
  /** Accessible name of the dialog. */
  label: string;
}

/** The frame both update dialogs share: centred over a blurred, lightly darkened backdrop. */
export function UpdateModal({ isOpen, isBusy, onDismiss, width, headerClassName, header, children, label }: UpdateModalProps) {
  return (
    <Modal
      opened={isOpen}
      onClose={() => {
        if (!isBusy) onDismiss();
      }}
      centered
      size={width}
      radius="lg"
      padding={0}
      withCloseButton={!isBusy}
      closeOnEscape={!isBusy}
      closeOnClickOutside={!isBusy}
      overlayProps={{ backgroundOpacity: 0.3, color: '#000', blur: 12 }}
      classNames={{ content: 'vq-update-dialog', overlay: 'vq-update-overlay', header: headerClassName }}
      title={header}
      aria-label={label}
    >
      {children}
    </Modal>
  );
}
