import { screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { renderWithKit } from '../../../kit/testing/renderWithKit';
import { sampleTree } from '../../testing/fixtures';
import { normalizeWorkspace } from '../../service/records';
import { FolderOverview } from '../FolderOverview';
import { countText, flattenWorkspaceRequests, folderLine, projectRequestCount, workspaceCounts } from '../overviewModel';
import { ProjectOverview } from '../ProjectOverview';
import { WorkspaceOverview } from '../WorkspaceOverview';

const noop = () => {};

function workspaceWith(projects: unknown[], environments: unknown[] = []) {
  return normalizeWorkspace({ id: 1, name: 'Team', environments, projects })!;
}

describe('overview model', () => {
  it('lists requests depth first, a folder before its sub-folders, and counts nested requests', () => {
    const tree = sampleTree();
    expect(flattenWorkspaceRequests(tree).map((entry) => entry.request.id)).toEqual([100, 101, 120, 200]);
    expect(workspaceCounts(tree)).toEqual({ projects: 2, folders: 5, requests: 4, environments: 1 });
    expect(projectRequestCount(tree.projects[0]!)).toBe(4);
  });

  it('falls back to the workspace environments only when no project has variables', () => {
    const tree = workspaceWith([{ id: 1, name: 'P' }], [{ id: 1 }, { id: 2 }, { id: 3 }]);
    expect(workspaceCounts(tree).environments).toBe(3);
  });

  it('writes counts in the singular only for exactly one', () => {
    expect([countText(1, 'folder'), countText(0, 'request'), countText(2, 'sub-folder')]).toEqual([
      '1 folder',
      '0 requests',
      '2 sub-folders',
    ]);
    const folder = workspaceWith([{ id: 1, folders: [{ id: 1, requests: [{ id: 1 }] }] }]).projects[0]!.folders[0]!;
    expect(folderLine(folder)).toBe('1 request · 0 sub-folders');
  });

  it('gives a blank or unsafe project colour no dot colour, an absent one the accent', () => {
    const tree = workspaceWith([
      { id: 1, color: '   ', folders: [{ id: 1, requests: [{ id: 1 }] }] },
      { id: 2, color: 'url(https://example.invalid/x)', folders: [{ id: 2, requests: [{ id: 2 }] }] },
      { id: 3, folders: [{ id: 3, requests: [{ id: 3 }] }] },
    ]);
    expect(flattenWorkspaceRequests(tree).map((entry) => entry.projectColor)).toEqual([undefined, undefined, 'var(--vq-orange)']);
  });
});

describe('WorkspaceOverview', () => {
  it('lists the first 25 of 30 requests with the full count, and at most 6 folder chips', async () => {
    const folders = Array.from({ length: 8 }, (_, index) => ({
      id: index + 1,
      name: `F${index + 1}`,
      requests: index === 0 ? Array.from({ length: 30 }, (_, r) => ({ id: r + 1, name: `R${r + 1}`, order: r })) : [],
    }));
    const onOpenRequest = vi.fn();
    const onOpenFolder = vi.fn();
    renderWithKit(
      <WorkspaceOverview
        workspace={workspaceWith([{ id: 1, name: 'API', folders }])}
        onAddProject={noop}
        onOpenEnvironments={noop}
        onOpenRequest={onOpenRequest}
        onOpenFolder={onOpenFolder}
      />,
    );
    expect(screen.getByText('R25')).toBeInTheDocument();
    expect(screen.queryByText('R26')).toBeNull();
    expect(screen.getAllByText('30').length).toBeGreaterThan(0);
    expect(screen.getByText('+2 more')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'F7' })).toBeNull();
    await userEvent.click(screen.getByText('R3'));
    expect(onOpenRequest).toHaveBeenCalledWith({ requestId: 3, folderId: 1 });
    await userEvent.click(screen.getByRole('button', { name: 'F2' }));
    expect(onOpenFolder).toHaveBeenCalledWith(2);
  });

  it('offers a first project in an empty workspace', () => {
    renderWithKit(
      <WorkspaceOverview workspace={workspaceWith([])} onAddProject={noop} onOpenEnvironments={noop} onOpenRequest={noop} onOpenFolder={noop} />,
    );
    expect(screen.getByText('Your workspace is empty')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Create your first project' })).toBeInTheDocument();
  });
});

describe('project and folder overviews', () => {
  it('shows a project with one folder in the singular and opens its folder', async () => {
    const onSelectFolder = vi.fn();
    const project = workspaceWith([{ id: 1, name: 'API', folders: [{ id: 4, name: 'Users' }] }]).projects[0]!;
    renderWithKit(<ProjectOverview project={project} onAddFolder={noop} onSelectFolder={onSelectFolder} />);
    expect(screen.getByText('1 folder')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: /Users/ }));
    expect(onSelectFolder).toHaveBeenCalledWith(4);
  });

  it('lists only the folder own requests, not those of its sub-folders', () => {
    const users = sampleTree().projects[0]!.folders[0]!;
    renderWithKit(<FolderOverview folder={users} onAddRequest={noop} onAddSubFolder={noop} onOpenRequest={noop} />);
    expect(screen.getByText('2 requests · 1 sub-folder')).toBeInTheDocument();
    expect(screen.getByText('List')).toBeInTheDocument();
    expect(screen.queryByText('Nested')).toBeNull();
  });
});
