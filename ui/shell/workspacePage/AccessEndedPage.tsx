import { Button, Stack, Text, Title } from '@mantine/core';
import { useQueryClient } from '@tanstack/react-query';
import { serviceQueries } from '../../workspaces';

export interface AccessEndedPageProps {
  workspaceName?: string | null;
  onRetryWorkspace: () => void;
  isRetrying: boolean;
}

/** Takes the place of tree and editor when the active workspace cannot be opened. */
export function AccessEndedPage({ workspaceName, onRetryWorkspace, isRetrying }: AccessEndedPageProps) {
  const queryClient = useQueryClient();
  const name = workspaceName?.trim() || 'This workspace';
  return (
    <Stack align="center" justify="center" gap="sm" p="xl" style={{ flex: 1, textAlign: 'center' }}>
      <Text size="xs" fw={700} tt="uppercase" c="dimmed" style={{ letterSpacing: '0.08em' }}>
        Access ended
      </Text>
      <Title order={2}>{`${name} is unavailable`}</Title>
      <Button
        mt="sm"
        loading={isRetrying}
        onClick={() => {
          void queryClient.invalidateQueries({ queryKey: serviceQueries.workspaces().queryKey });
          onRetryWorkspace();
        }}
      >
        Refresh access
      </Button>
    </Stack>
  );
}
