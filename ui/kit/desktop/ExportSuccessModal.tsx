import { Button, Group, List, Modal, Text } from '@mantine/core';
import { isDesktopApp } from '../../platform';
import { CheckCircleIcon } from '../theme/icons';
import { revealInFolder } from './desktopFunctions';

export interface ExportSuccessModalProps {
  isOpen: boolean;
  filePath?: string;
  projectName?: string;
  entityLabel?: string;
  onClose(): void;
}

/** Confirms a finished export and tells the member what the file is for. */
export function ExportSuccessModal({ isOpen, filePath, projectName, entityLabel = 'Project', onClose }: ExportSuccessModalProps) {
  return (
    <Modal
      opened={isOpen}
      onClose={onClose}
      centered
      radius="lg"
      title={
        <Group gap="xs" component="span">
          <Text component="span" c="success" display="inline-flex">
            <CheckCircleIcon size={20} />
          </Text>
          <Text component="span" fw={700} size="lg">
            {entityLabel} exported
          </Text>
        </Group>
      }
    >
      {projectName && (
        <Text size="sm">
          <strong>{projectName}</strong> was saved successfully.
        </Text>
      )}
      {filePath && (
        <Text mt="sm" className="vq-dialog-path">
          {filePath}
        </Text>
      )}
      <List size="sm" mt="md" c="dimmed" spacing={4}>
        <List.Item>Keep this file as a backup of your {entityLabel.toLowerCase()}.</List.Item>
        <List.Item>
          To restore or move it, use <strong>Import collection</strong> in the workspace toolbar.
        </List.Item>
        <List.Item>You can edit the JSON in any editor if you need to adjust environments or requests outside the app.</List.Item>
      </List>
      <Group justify="flex-end" gap="sm" mt="lg">
        {isDesktopApp() && filePath && (
          <Button variant="default" onClick={() => void revealInFolder(filePath)}>
            Open folder
          </Button>
        )}
        <Button onClick={onClose}>Done</Button>
      </Group>
    </Modal>
  );
}
