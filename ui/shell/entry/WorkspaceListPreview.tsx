import { Loader, Stack, Text, Title } from '@mantine/core';
import type { WorkspaceList } from '../../workspaces';

export interface WorkspaceListPreviewProps {
  isBootstrapping: boolean;
  list: Partial<WorkspaceList> | undefined;
}

/**
 * The signed-in home until the workspace page joins: the member's own and
 * invited workspaces by name.
 */
export function WorkspaceListPreview({ isBootstrapping, list }: WorkspaceListPreviewProps) {
  const workspaces = [...(list?.workspaces ?? []), ...(list?.invited_workspaces ?? [])];
  return (
    <div className="zadarev-app" style={{ position: 'fixed', inset: 0, overflow: 'auto' }}>
      <Stack p="xl" gap="sm">
        <Title order={2}>Workspaces</Title>
        {isBootstrapping ? (
          <Loader aria-label="Loading application" />
        ) : workspaces.length === 0 ? (
          <Text c="dimmed">No workspace selected</Text>
        ) : (
          <ul aria-label="Workspaces">
            {workspaces.map((workspace, index) => (
              <li key={`${index}-${String(workspace.id)}`}>{workspace.name}</li>
            ))}
          </ul>
        )}
      </Stack>
    </div>
  );
}
