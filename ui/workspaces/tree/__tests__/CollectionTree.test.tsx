import { fireEvent, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppContextMenuProvider } from '../../../kit';
import { renderWithKit } from '../../../kit/testing/renderWithKit';
import { sampleTree } from '../../testing/fixtures';
import { normalizeWorkspace, type Workspace } from '../../service/records';
import type { TreeSelection } from '../model/treeLookups';
import { CollectionTree, type CollectionTreeProps } from '../CollectionTree';

const ALL_EXPANDED = {
  'project:1': true,
  'project:2': true,
  'folder:10': true,
  'folder:11': true,
  'folder:12': true,
  'folder:20': true,
  'folder:30': true,
};

function renderTree(props: Partial<CollectionTreeProps> = {}) {
  const callbacks = {
    onToggle: vi.fn(),
    onSelectProject: vi.fn(),
    onSelectFolder: vi.fn(),
    onSelectRequest: vi.fn(),
    onRenameRequest: vi.fn(),
    onRenameFolder: vi.fn(),
    onMoveTreeItem: vi.fn(),
    onReorderRequests: vi.fn(),
    onQueueDelete: vi.fn(),
    onCopySelection: vi.fn(() => true),
    onAddProject: vi.fn(),
  };
  const view = renderWithKit(
    <AppContextMenuProvider>
      <CollectionTree workspace={sampleTree()} expanded={ALL_EXPANDED} selection={null} canReorder {...callbacks} {...props} />
    </AppContextMenuProvider>,
  );
  return { ...callbacks, view };
}

const row = (name: string) => screen.getByText(name).closest('.vq-tree-row') as HTMLElement;

afterEach(() => {
  Reflect.deleteProperty(document, 'elementsFromPoint');
});

describe('CollectionTree', () => {
  it('shows projects, folders (sub-folders first), requests and placeholders', () => {
    renderTree();
    const names = [...document.querySelectorAll('.vq-tree-row')].map((element) => element.textContent?.replace(/\s+/g, ' ').trim());
    expect(names).toEqual([
      'API',
      'Users',
      'Admin',
      'Deep',
      'GETNested',
      'GETList',
      'GETGet',
      'Orders',
      'GETCreate',
      'Other',
      'Misc',
      'empty folder',
    ]);
    expect(screen.getByText('VORQ Team')).toBeInTheDocument();
  });

  it('searching shows the matching chain expanded without touching the member expansion; no match says so', async () => {
    const { onToggle } = renderTree({ expanded: {} });
    expect(screen.queryByText('Nested')).toBeNull();
    await userEvent.type(screen.getByPlaceholderText('Search collection...'), 'nest');
    expect(screen.getByText('Nested')).toBeInTheDocument();
    expect(screen.queryByText('List')).toBeNull();
    expect(onToggle).not.toHaveBeenCalled();
    await userEvent.type(screen.getByPlaceholderText('Search collection...'), 'zzz');
    expect(screen.getByText('No matches in this workspace.')).toBeInTheDocument();
  });

  it('an empty workspace offers a first project, except while the search holds spaces', async () => {
    const empty = { ...sampleTree(), projects: [] } as Workspace;
    const { onAddProject } = renderTree({ workspace: empty });
    await userEvent.click(screen.getByRole('button', { name: 'Create your first project' }));
    expect(onAddProject).toHaveBeenCalled();
    await userEvent.type(screen.getByPlaceholderText('Search collection...'), '  ');
    expect(screen.getByText('No matches in this workspace.')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Create your first project' })).toBeNull();
  });

  it('a click on a collapsed folder expands and selects it; on an expanded one only selects', async () => {
    const { onToggle, onSelectFolder } = renderTree({ expanded: { 'project:1': true } });
    await userEvent.click(screen.getByText('Users'));
    expect(onToggle).toHaveBeenCalledWith('folder:10');
    expect(onSelectFolder).toHaveBeenCalledWith(10);
    onToggle.mockClear();
    await userEvent.click(screen.getByText('API'));
    expect(onToggle).not.toHaveBeenCalled();
  });

  it('renames with F2: the same name or blanks call nothing, a new name is committed trimmed, Escape drops it', async () => {
    const selection: TreeSelection = { kind: 'request', requestId: 101, folderId: 10 };
    const { onRenameRequest } = renderTree({ selection });
    expect(row('Get')).toHaveAttribute('data-active', 'true');
    fireEvent.keyDown(document.body, { key: 'F2' });
    const input = await screen.findByRole('textbox', { name: 'New name' });
    await userEvent.keyboard('{Enter}');
    expect(onRenameRequest).not.toHaveBeenCalled();

    fireEvent.keyDown(document.body, { key: 'F2' });
    await userEvent.clear(await screen.findByRole('textbox', { name: 'New name' }));
    await userEvent.keyboard('   {Enter}');
    expect(onRenameRequest).not.toHaveBeenCalled();

    fireEvent.keyDown(document.body, { key: 'F2' });
    await userEvent.clear(await screen.findByRole('textbox', { name: 'New name' }));
    await userEvent.keyboard('Dropped{Escape}');
    expect(onRenameRequest).not.toHaveBeenCalled();

    await userEvent.dblClick(screen.getByText('Get'));
    await userEvent.clear(await screen.findByRole('textbox', { name: 'New name' }));
    await userEvent.keyboard(' Fetch one {Enter}');
    expect(onRenameRequest).toHaveBeenCalledExactlyOnceWith(10, 101, 'Fetch one');
    expect(input).not.toBeInTheDocument();
  });

  it('Delete asks to delete the selection, but not while typing in a field', () => {
    const selection: TreeSelection = { kind: 'folder', folderId: 20 };
    const { onQueueDelete } = renderTree({ selection });
    fireEvent.keyDown(screen.getByPlaceholderText('Search collection...'), { key: 'Delete', code: 'Delete' });
    expect(onQueueDelete).not.toHaveBeenCalled();
    fireEvent.keyDown(document.body, { key: 'Delete', code: 'Delete' });
    expect(onQueueDelete).toHaveBeenCalledWith({ kind: 'folder', folderId: 20, parent: { kind: 'project', projectId: 1 }, name: 'Orders' });
  });

  describe('drag and drop', () => {
    /** Points every hit test at the row of the given name. */
    function pointAt(name: string) {
      Object.defineProperty(document, 'elementsFromPoint', { configurable: true, value: () => [row(name)] });
    }
    const handleOf = (name: string) => within(row(name)).getByTitle(/Drag to/);

    it('drops a request on another folder after moving 6 px, marking the allowed target meanwhile', () => {
      const { onMoveTreeItem } = renderTree();
      fireEvent.pointerDown(handleOf('List'), { button: 0, clientX: 10, clientY: 10 });
      pointAt('Orders');
      fireEvent.pointerMove(document, { clientX: 10, clientY: 20 });
      expect(row('Orders')).toHaveAttribute('data-drop-over', 'true');
      expect(row('List')).toHaveAttribute('data-dragging', 'true');
      expect(document.body).toHaveClass('vq-tree-dnd-active');
      fireEvent.pointerUp(document, { clientX: 10, clientY: 20 });
      expect(onMoveTreeItem).toHaveBeenCalledWith({ kind: 'request', requestId: 100, folderId: 10 }, { kind: 'folder', folderId: 20 });
      expect(document.body).not.toHaveClass('vq-tree-dnd-active');
      expect(row('List')).not.toHaveAttribute('data-dragging');
    });

    it('reorders within a folder', () => {
      const { onReorderRequests, onMoveTreeItem } = renderTree();
      fireEvent.pointerDown(handleOf('Get'), { button: 0, clientX: 0, clientY: 0 });
      pointAt('List');
      fireEvent.pointerMove(document, { clientX: 0, clientY: 8 });
      fireEvent.pointerUp(document, { clientX: 0, clientY: 8 });
      expect(onReorderRequests).toHaveBeenCalledWith(10, [101, 100]);
      expect(onMoveTreeItem).not.toHaveBeenCalled();
    });

    it.each([
      ['a move under 6 px is a click', (fire: () => void) => fire(), 5],
      ['a cancelled pointer drops nothing', () => fireEvent.pointerCancel(document), 20],
    ])('%s', (_case, end, distance) => {
      const { onMoveTreeItem } = renderTree();
      fireEvent.pointerDown(handleOf('List'), { button: 0, clientX: 0, clientY: 0 });
      pointAt('Orders');
      fireEvent.pointerMove(document, { clientX: 0, clientY: distance });
      end(() => fireEvent.pointerUp(document, { clientX: 0, clientY: distance }));
      fireEvent.pointerUp(document, { clientX: 0, clientY: distance });
      expect(onMoveTreeItem).not.toHaveBeenCalled();
      expect(document.body).not.toHaveClass('vq-tree-dnd-active');
    });

    it('refuses a folder dropped into itself or on a request inside it', () => {
      const { onMoveTreeItem } = renderTree();
      for (const target of ['Deep', 'Nested']) {
        fireEvent.pointerDown(within(row('Users')).getByTitle('Drag to move'), { button: 0, clientX: 0, clientY: 0 });
        pointAt(target);
        fireEvent.pointerMove(document, { clientX: 0, clientY: 30 });
        expect(row(target)).not.toHaveAttribute('data-drop-over');
        fireEvent.pointerUp(document, { clientX: 0, clientY: 30 });
      }
      expect(onMoveTreeItem).not.toHaveBeenCalled();
    });
  });
});

describe('copy key', () => {
  it('copies the selected item, but leaves a text selection on the page to the browser', () => {
    const { onCopySelection } = renderTree({ selection: { kind: 'folder', folderId: 20 } });
    const copy = () => fireEvent.keyDown(document.body, { key: 'c', code: 'KeyC', ctrlKey: true });
    copy();
    expect(onCopySelection).toHaveBeenCalledTimes(1);
    const range = document.createRange();
    range.selectNodeContents(screen.getByText('VORQ Team'));
    window.getSelection()!.removeAllRanges();
    window.getSelection()!.addRange(range);
    copy();
    expect(onCopySelection).toHaveBeenCalledTimes(1);
    window.getSelection()!.removeAllRanges();
  });
});

describe('long trees', () => {
  it('draws only rows near the view, and scrolls to a row whose rename starts out of view', () => {
    const requests = Array.from({ length: 200 }, (_, index) => ({ id: index + 1, name: `Request ${index + 1}`, order: index }));
    const workspace = normalizeWorkspace({ id: 1, name: 'Big', projects: [{ id: 1, name: 'P', folders: [{ id: 10, name: 'F', requests }] }] })!;
    renderTree({ workspace, expanded: { 'project:1': true, 'folder:10': true }, selection: { kind: 'request', requestId: 150, folderId: 10 } });
    expect(document.querySelectorAll('.vq-tree-row').length).toBeLessThan(80);
    expect(screen.queryByText('Request 150')).toBeNull();
    fireEvent.keyDown(document.body, { key: 'F2' });
    // Project and folder rows come first: Request 150 is row 151.
    expect(document.querySelector<HTMLElement>('.vq-tree-body')!.scrollTop).toBe(152 * 28);
  });
});
