import { fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useEffect } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { AppContextMenuProvider } from './AppContextMenuProvider';
import type { ContextMenuItem } from './contextMenuModel';
import { ContextMenuTrigger } from './ContextMenuTrigger';
import { useAppContextMenu } from './useAppContextMenu';

const treeItems: ContextMenuItem[] = [
  { key: 'new-project', label: 'New Project', shortcut: 'Ctrl+Shift+P' },
  { key: 'rename', label: 'Rename', shortcut: 'F2', disabled: true },
  { key: 'delete', label: 'Delete', shortcut: 'Del', danger: true },
];

function renderTree(onAction = vi.fn(), outerAction = vi.fn()) {
  render(
    <AppContextMenuProvider>
      <ContextMenuTrigger items={[{ key: 'outer', label: 'Outer' }]} onAction={outerAction}>
        <ContextMenuTrigger items={treeItems} onAction={onAction}>
          <div data-testid="row">Row</div>
          <input aria-label="Filter" />
        </ContextMenuTrigger>
      </ContextMenuTrigger>
      <p data-testid="outside">elsewhere</p>
    </AppContextMenuProvider>,
  );
  return { onAction, outerAction };
}

const menu = () => screen.queryByRole('menu', { name: 'Context menu' });

describe('AppContextMenuProvider and ContextMenuTrigger', () => {
  it('opens the innermost trigger at the pointer and chooses an item', async () => {
    const { onAction, outerAction } = renderTree();
    const allowed = fireEvent.contextMenu(screen.getByTestId('row'), { clientX: 40, clientY: 60 });
    expect(allowed).toBe(false);
    expect(screen.getAllByRole('menuitem').map((item) => item.textContent)).toEqual(['New ProjectCtrlShiftP', 'RenameF2', 'DeleteDel']);
    expect(screen.getByRole('menuitem', { name: /Rename/ })).toBeDisabled();
    await userEvent.setup().click(screen.getByRole('menuitem', { name: /Delete/ }));
    expect(onAction).toHaveBeenCalledWith('delete');
    expect(outerAction).not.toHaveBeenCalled();
    expect(menu()).not.toBeInTheDocument();
  });

  it('leaves a right-click in a text field to the web view', () => {
    renderTree();
    const allowed = fireEvent.contextMenu(screen.getByLabelText('Filter'));
    expect(allowed).toBe(true);
    expect(menu()).not.toBeInTheDocument();
  });

  it.each([
    ['Escape', () => fireEvent.keyDown(window, { key: 'Escape' })],
    ['a pointer down outside', () => fireEvent.pointerDown(screen.getByTestId('outside'))],
    ['scrolling anywhere', () => fireEvent.scroll(screen.getByTestId('outside'))],
    ['a window resize', () => fireEvent(window, new Event('resize'))],
  ])('closes on %s', (_name, act) => {
    renderTree();
    fireEvent.contextMenu(screen.getByTestId('row'));
    expect(menu()).toBeInTheDocument();
    act();
    expect(menu()).not.toBeInTheDocument();
  });

  it('stays open for a pointer down inside it', () => {
    renderTree();
    fireEvent.contextMenu(screen.getByTestId('row'));
    fireEvent.pointerDown(screen.getByRole('menuitem', { name: /Delete/ }));
    expect(menu()).toBeInTheDocument();
  });

  it('chooses by shortcut only while open, skipping disabled items and repeats', () => {
    const { onAction } = renderTree();
    fireEvent.keyDown(window, { key: 'P', ctrlKey: true, shiftKey: true });
    expect(onAction).not.toHaveBeenCalled();

    fireEvent.contextMenu(screen.getByTestId('row'));
    fireEvent.keyDown(window, { key: 'F2' });
    fireEvent.keyDown(window, { key: 'Delete', repeat: true });
    expect(onAction).not.toHaveBeenCalled();
    expect(menu()).toBeInTheDocument();

    const allowed = fireEvent.keyDown(window, { key: 'P', ctrlKey: true, shiftKey: true });
    expect(allowed).toBe(false);
    expect(onAction).toHaveBeenCalledWith('new-project');
    expect(menu()).not.toBeInTheDocument();
  });

  it('ignores shortcuts typed into a field', () => {
    const { onAction } = renderTree();
    fireEvent.contextMenu(screen.getByTestId('row'));
    fireEvent.keyDown(screen.getByLabelText('Filter'), { key: 'Delete' });
    expect(onAction).not.toHaveBeenCalled();
  });

  it('leaves an open menu alone when asked to open with no items', () => {
    function OpenEmpty() {
      const { openAt } = useAppContextMenu();
      useEffect(() => {
        openAt(10, 10, [{ key: 'a', label: 'First' }], () => {});
      }, [openAt]);
      return <button onClick={() => openAt(50, 50, [], () => {})}>empty</button>;
    }
    render(
      <AppContextMenuProvider>
        <OpenEmpty />
      </AppContextMenuProvider>,
    );
    fireEvent.click(screen.getByText('empty'));
    expect(screen.getByRole('menuitem', { name: 'First' })).toBeInTheDocument();
  });

  it('renders the children of a trigger without items unchanged', () => {
    render(
      <AppContextMenuProvider>
        <ContextMenuTrigger items={[]} onAction={() => {}}>
          <span data-testid="plain">x</span>
        </ContextMenuTrigger>
      </AppContextMenuProvider>,
    );
    expect(fireEvent.contextMenu(screen.getByTestId('plain'))).toBe(true);
    expect(screen.getByTestId('plain').parentElement).toBe(document.body.firstElementChild);
  });

  it('throws outside the provider', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    function Lonely() {
      useAppContextMenu();
      return null;
    }
    expect(() => render(<Lonely />)).toThrow('useAppContextMenu must be used within AppContextMenuProvider');
    vi.restoreAllMocks();
  });
});
