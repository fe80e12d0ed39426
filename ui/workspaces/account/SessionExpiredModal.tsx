import { Badge, Button, getDefaultZIndex, Modal, Stack, Text, Title } from '@mantine/core';
import { useNavigate } from 'react-router';
import { resetSessionExpiry } from '../service/memberSession';
import { useSessionExpiredStore } from '../service/sessionExpiredStore';

/**
 * The notice shown when the service rejected the session; it cannot be
 * dismissed. It stands above every other layer, so no dialog left open can
 * cover "Sign in again" (the routes take the page's dialogs down meanwhile).
 */
export function SessionExpiredModal() {
  const isOpen = useSessionExpiredStore((state) => state.isOpen);
  const navigate = useNavigate();

  return (
    <Modal
      opened={isOpen}
      onClose={() => {}}
      centered
      withCloseButton={false}
      closeOnClickOutside={false}
      closeOnEscape={false}
      trapFocus
      zIndex={getDefaultZIndex('max')}
      overlayProps={{ backgroundOpacity: 0.45, blur: 6 }}
    >
      <Stack gap="md" align="flex-start">
        <Badge color="yellow" variant="light">
          Session expired
        </Badge>
        <Title order={3}>Your session has ended</Title>
        <Text size="sm">Your sign-in is no longer valid. Sign in again to keep working in Vorq.</Text>
        <Button
          fullWidth
          onClick={() => {
            resetSessionExpiry();
            void navigate('/login', { replace: true });
          }}
        >
          Sign in again
        </Button>
      </Stack>
    </Modal>
  );
}
