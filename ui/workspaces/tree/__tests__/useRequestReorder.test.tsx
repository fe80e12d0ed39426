import { QueryClientProvider } from '@tanstack/react-query';
import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { cacheWithTree, sampleTree } from '../../testing/fixtures';
import { isReorderPending } from '../reorderRegistry';
import { useRequestReorder } from '../useRequestReorder';

const sent = vi.hoisted(() => vi.fn(async () => ({})));
vi.mock('../../service/workspaceApi', async (original) => ({
  ...(await original<typeof import('../../service/workspaceApi')>()),
  reorderRequests: sent,
}));

afterEach(() => sent.mockClear());

describe('useRequestReorder', () => {
  it('registers itself, and sends a pending reorder at once when the workspace changes', async () => {
    const cache = cacheWithTree(sampleTree());
    const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={cache}>{children}</QueryClientProvider>;
    const { result, rerender, unmount } = renderHook(({ wsId }) => useRequestReorder(wsId), { wrapper, initialProps: { wsId: 1 } });
    act(() => result.current.reorderRequests(10, [101, 100]));
    expect(result.current.isSavingFolder(10)).toBe(true);
    expect(isReorderPending(10)).toBe(true);
    expect(sent).not.toHaveBeenCalled();

    rerender({ wsId: 2 });
    expect(sent).toHaveBeenCalledExactlyOnceWith(10, [101, 100]);
    expect(isReorderPending(10)).toBe(false);
    unmount();
    expect(isReorderPending(10)).toBe(false);
  });
});
