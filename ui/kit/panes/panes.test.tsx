import { act, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { EditorResponseSplit } from './EditorResponseSplit';
import { ResizablePanel } from './ResizablePanel';
import { usePanelSize } from './usePanelSize';

const KEY = 'vorq-sidebar-width';

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('usePanelSize', () => {
  it.each([
    ['nothing stored gives the default', null, 300],
    ['not a number gives the default', 'wide', 300],
    ['infinity gives the default', 'Infinity', 300],
    ['above the range is clamped', '1000', 520],
    ['below the range is clamped', '50', 200],
    ['within the range is kept', '333.5', 333.5],
  ])('%s', (_name, stored, expected) => {
    if (stored !== null) localStorage.setItem(KEY, stored);
    const { result } = renderHook(() => usePanelSize(KEY, 300, 200, 520));
    expect(result.current[0]).toBe(expected);
  });

  it('opens at a default outside the bounds until the first change', () => {
    const { result } = renderHook(() => usePanelSize(KEY, 100, 200, 520));
    expect(result.current[0]).toBe(100);
    act(() => result.current[1](150));
    expect(result.current[0]).toBe(200);
  });

  it('clamps and stores what the setter is given', () => {
    const { result } = renderHook(() => usePanelSize(KEY, 300, 200, 520));
    act(() => result.current[1](900));
    expect(result.current[0]).toBe(520);
    expect(localStorage.getItem(KEY)).toBe('520');
  });

  it('falls back to the default when storage cannot be read, and still resizes when it cannot be written', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('denied');
    });
    const { result } = renderHook(() => usePanelSize(KEY, 300, 200, 520));
    expect(result.current[0]).toBe(300);
    act(() => result.current[1](400));
    expect(result.current[0]).toBe(400);
  });

  it('reads the size under a new key at once', () => {
    localStorage.setItem('vorq-response-height', '250');
    localStorage.setItem('vorq-response-width', '600');
    const seen: number[] = [];
    const { rerender } = renderHook(
      ({ key, min, max }) => {
        const [size] = usePanelSize(key, 320, min, max);
        seen.push(size);
        return size;
      },
      { initialProps: { key: 'vorq-response-height', min: 140, max: 720 } },
    );
    rerender({ key: 'vorq-response-width', min: 380, max: 900 });
    expect(seen[0]).toBe(250);
    expect(seen.at(-1)).toBe(600);
    expect(seen.slice(1)).not.toContain(250);
  });
});

describe('dragging a divider', () => {
  const drag = (from: number, moves: number[], axis: 'clientX' | 'clientY' = 'clientX') => {
    fireEvent.pointerDown(screen.getByRole('separator'), { [axis]: from });
    for (const to of moves) fireEvent.pointerMove(document, { [axis]: to });
  };

  function renderSidebar() {
    const view = render(
      <ResizablePanel direction="horizontal" defaultSize={300} minSize={200} maxSize={520} storageKey={KEY}>
        <nav>tree</nav>
      </ResizablePanel>,
    );
    const pane = () => screen.getByText('tree').parentElement!;
    return { ...view, pane };
  }

  it('holds the sidebar at its bounds and follows the pointer back into range', () => {
    const { pane } = renderSidebar();
    const divider = screen.getByRole('separator');
    expect(divider).toHaveClass('vq-split-divider', 'vq-split-divider--vertical');
    expect(divider).toHaveAttribute('aria-orientation', 'vertical');

    drag(300, [350]);
    expect(pane().style.width).toBe('350px');
    expect(document.body.style.cursor).toBe('col-resize');
    expect(document.body.style.userSelect).toBe('none');
    fireEvent.pointerMove(document, { clientX: 2000 });
    expect(pane().style.width).toBe('520px');
    fireEvent.pointerMove(document, { clientX: -500 });
    expect(pane().style.width).toBe('200px');
    fireEvent.pointerMove(document, { clientX: 260 });
    expect(pane().style.width).toBe('260px');
    expect(localStorage.getItem(KEY)).toBe('260');

    fireEvent.pointerUp(document);
    expect(document.body.style.cursor).toBe('');
    expect(document.body.style.userSelect).toBe('');
    fireEvent.pointerMove(document, { clientX: 400 });
    expect(pane().style.width).toBe('260px');
  });

  it('restores the body when the pane goes away mid-drag', () => {
    const { unmount } = renderSidebar();
    drag(300, [320]);
    unmount();
    expect(document.body.style.cursor).toBe('');
    expect(document.body.style.userSelect).toBe('');
  });

  it('shrinks the response pane when dragged toward the end, within its bounds', () => {
    const onSizeChange = vi.fn();
    render(
      <EditorResponseSplit
        direction="vertical"
        size={320}
        minSize={140}
        maxSize={720}
        onSizeChange={onSizeChange}
        editor={<div>editor</div>}
        response={<div>response</div>}
      />,
    );
    const divider = screen.getByRole('separator');
    expect(divider).toHaveClass('vq-split-divider--horizontal');
    expect(divider).toHaveAttribute('aria-orientation', 'horizontal');
    expect(screen.getByText('response').parentElement!.style.height).toBe('320px');
    expect(screen.getByText('response').parentElement!.style.minHeight).toBe('140px');

    drag(500, [560, 100, 900], 'clientY');
    expect(onSizeChange.mock.calls.map(([size]) => size)).toEqual([260, 720, 140]);
    expect(document.body.style.cursor).toBe('row-resize');
    fireEvent.pointerCancel(document);
    expect(document.body.style.cursor).toBe('');
  });
});
