import { Button, Group, Stack, Text, Title } from '@mantine/core';
import { useState } from 'react';
import { endpoints } from '../../workspaces';
import { expireSession } from '../../workspaces';
import { isServerReachable } from './connectionTest';

type ConnectionState = 'idle' | 'checking' | 'connected' | 'failed';

function ErrorIcon() {
  return (
    <svg width={40} height={40} viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth={2} aria-hidden="true">
      <circle cx="12" cy="12" r="10" />
      <path d="M12 7v6M12 16.5v.5" strokeLinecap="round" />
    </svg>
  );
}

export interface LoadErrorPageProps {
  message: string;
  onRetry: () => void;
}

/** Stands in for the main screen when the member's workspace list cannot be loaded. */
export function LoadErrorPage({ message, onRetry }: LoadErrorPageProps) {
  const [connection, setConnection] = useState<ConnectionState>('idle');

  const testConnection = async () => {
    setConnection('checking');
    setConnection((await isServerReachable(endpoints.apiBaseUrl)) ? 'connected' : 'failed');
  };

  return (
    <Stack align="center" justify="center" gap="md" p="xl" style={{ flex: 1, textAlign: 'center' }}>
      <Text c="danger" component="div">
        <ErrorIcon />
      </Text>
      <Title order={2}>Something went wrong</Title>
      <Text maw={520} style={{ whiteSpace: 'pre-line' }}>
        {message}
      </Text>
      {connection === 'connected' && <Text c="success">Server is reachable.</Text>}
      {connection === 'failed' && <Text c="danger">Cannot reach the server.</Text>}
      <Group gap="sm">
        <Button onClick={onRetry}>Try again</Button>
        <Button variant="default" loading={connection === 'checking'} onClick={() => void testConnection()}>
          Test Connection
        </Button>
        <Button variant="subtle" color="gray" onClick={() => expireSession({ reason: 'manual' })}>
          Logout
        </Button>
      </Group>
    </Stack>
  );
}
