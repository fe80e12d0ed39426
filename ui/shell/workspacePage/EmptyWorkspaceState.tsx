import { Button, Stack, Text, Title } from '@mantine/core';
import { OPEN_CREATE_WORKSPACE_EVENT } from '../../workspaces';

/** Asks the workspace switcher to open with its create prompt. */
export function requestCreateWorkspace(): void {
  window.dispatchEvent(new Event(OPEN_CREATE_WORKSPACE_EVENT));
}

function StackIcon() {
  return (
    <svg width={40} height={40} viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth={1.6} aria-hidden="true">
      <path d="m12 3 9 5-9 5-9-5z" />
      <path d="m3 13 9 5 9-5" />
    </svg>
  );
}

/** The body when the member has no workspace; its button opens the switcher's create prompt. */
export function EmptyWorkspaceState({ onCreateWorkspace }: { onCreateWorkspace?: () => void }) {
  return (
    <Stack align="center" justify="center" gap="sm" p="xl" style={{ flex: 1, textAlign: 'center' }}>
      <Text c="dimmed" component="div">
        <StackIcon />
      </Text>
      <Title order={3}>No workspace selected</Title>
      <Text c="dimmed">Create a workspace to start organizing your requests.</Text>
      {onCreateWorkspace && (
        <Button mt="xs" onClick={onCreateWorkspace}>
          Create workspace
        </Button>
      )}
    </Stack>
  );
}
