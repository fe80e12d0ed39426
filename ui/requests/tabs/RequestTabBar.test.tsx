import { fireEvent, screen, within } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { AppContextMenuProvider } from '../../kit';
import { renderWithKit } from '../../kit/testing/renderWithKit';
import { newRequestTab } from '../model/records';
import { RequestTabBar, tabMenuItems, visibleTabs } from './RequestTabBar';
import { createRequestTabsStore, type RequestTabsStore } from './requestTabsStore';
import type { RequestTab } from './tabTypes';

function tab(id: string, extra: Partial<RequestTab> = {}): RequestTab {
  return { id, title: `T ${id}`, request: newRequestTab(id, 'POST'), isDirty: false, sourceExamples: [], requestId: 1, ...extra };
}

let store: RequestTabsStore;
beforeEach(() => {
  store = createRequestTabsStore();
});

function renderBar(onCloseTab = vi.fn(), onSelectTab = vi.fn(), projectId?: number) {
  renderWithKit(
    <AppContextMenuProvider>
      <RequestTabBar store={store} onCloseTab={onCloseTab} onSelectTab={onSelectTab} projectId={projectId} />
    </AppContextMenuProvider>,
  );
  return { onCloseTab, onSelectTab };
}

const tabEl = (id: string) => document.querySelector<HTMLElement>(`[data-tab-id="${id}"]`)!;

describe('tab bar rules', () => {
  it('shows non-hidden tabs of the project and tabs without one', () => {
    const tabs = [tab('a', { projectId: 1 }), tab('b', { projectId: 2 }), tab('c'), tab('d', { projectId: 1, isHidden: true })];
    expect(visibleTabs(tabs, 1).map((t) => t.id)).toEqual(['a', 'c']);
    expect(visibleTabs(tabs).map((t) => t.id)).toEqual(['a', 'b', 'c']);
  });

  it.each([
    ['one tab', ['a'], 'a', ['close']],
    ['the last of several', ['a', 'b'], 'b', ['close', 'close-others', 'close-all']],
    ['a middle tab', ['a', 'b', 'c'], 'b', ['close', 'close-others', 'close-all', 'next']],
  ])('menu of %s', (_case, ids, target, keys) => {
    const tabs = ids.map((id) => tab(id));
    expect(tabMenuItems(tabs.find((t) => t.id === target)!, tabs).map((item) => item.key)).toEqual(keys);
  });
});

describe('RequestTabBar', () => {
  it('renders nothing without tabs', () => {
    renderBar();
    expect(screen.queryByRole('tablist')).toBeNull();
  });

  it('marks drafts, examples and unsaved saved tabs, with the example\'s own method', () => {
    store.getState().replaceTabs(
      [
        tab('draft', { requestId: undefined, isDirty: true }),
        tab('ex', { exampleId: 5, sourceExamples: [{ id: 5, method: 'delete' }] }),
        tab('dirty', { isDirty: true }),
      ],
      'draft',
    );
    renderBar();
    expect(within(tabEl('draft')).getByTitle('Unsaved draft')).toBeTruthy();
    expect(within(tabEl('draft')).queryByTitle('Unsaved changes')).toBeNull();
    expect(within(tabEl('ex')).getByTitle('Example')).toBeTruthy();
    expect(within(tabEl('ex')).getByText('DELETE').className).toContain('vq-method-DELETE');
    expect(within(tabEl('dirty')).getByTitle('Unsaved changes')).toBeTruthy();
  });

  it('selects by click and Enter, asks to close by the button and a middle click', () => {
    store.getState().replaceTabs([tab('a'), tab('b')], 'a');
    const { onCloseTab, onSelectTab } = renderBar();
    fireEvent.click(tabEl('b'));
    expect(store.getState().activeTabId).toBe('b');
    fireEvent.keyDown(tabEl('a'), { key: 'Enter' });
    expect(onSelectTab.mock.calls.map(([t]) => t.id)).toEqual(['b', 'a']);
    fireEvent.click(screen.getByLabelText('Close T b'));
    fireEvent(tabEl('a'), new MouseEvent('auxclick', { bubbles: true, button: 1 }));
    expect(onCloseTab.mock.calls.map(([t]) => t.id)).toEqual(['b', 'a']);
    expect(store.getState().tabs).toHaveLength(2);
  });

  it('opens the menu only on the active tab; "Close all" hands every visible tab over in order', () => {
    store.getState().replaceTabs([tab('a'), tab('b'), tab('h', { isHidden: true }), tab('c')], 'b');
    const { onCloseTab } = renderBar();
    fireEvent.contextMenu(tabEl('a'));
    expect(screen.queryByRole('menu')).toBeNull();
    fireEvent.contextMenu(tabEl('b'), { clientX: 10, clientY: 10 });
    fireEvent.click(screen.getByText('Close all'));
    expect(onCloseTab.mock.calls.map(([t]) => t.id)).toEqual(['a', 'b', 'c']);
  });

  it('reorders by drag and drop and ignores a drop on itself', () => {
    store.getState().replaceTabs([tab('a'), tab('b'), tab('c')], 'a');
    renderBar();
    const data = new Map<string, string>();
    const dataTransfer = {
      setData: (type: string, value: string) => data.set(type, value),
      getData: (type: string) => data.get(type) ?? '',
      effectAllowed: '',
      dropEffect: '',
    };
    fireEvent.dragStart(tabEl('a'), { dataTransfer });
    expect(data.get('application/x-vorq-tab')).toBe('a');
    fireEvent.dragOver(tabEl('c'), { dataTransfer });
    expect(tabEl('c').className).toContain('vq-tab--drop-target');
    fireEvent.drop(tabEl('c'), { dataTransfer });
    expect(store.getState().tabs.map((t) => t.id)).toEqual(['b', 'c', 'a']);
    fireEvent.dragStart(tabEl('b'), { dataTransfer });
    fireEvent.drop(tabEl('b'), { dataTransfer });
    expect(store.getState().tabs.map((t) => t.id)).toEqual(['b', 'c', 'a']);
  });
});
