import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cachedTree, cacheWithTree } from '../../testing/fixtures';
import { normalizeWorkspace, toNumber } from '../../service/records';
import { findFolder } from '../model/treeLookups';
import { cancelPendingReorder, isReorderPending, registerReorderControl } from '../reorderRegistry';
import { REORDER_SEND_DELAY_MS, RequestReorderController } from '../requestReorderController';

/** Folder 10 holds requests 1, 2 and 3 in that order. */
function setup(send: (folderId: number, order: number[]) => Promise<unknown> = async () => ({})) {
  const tree = normalizeWorkspace({
    id: 1,
    projects: [{ id: 1, folders: [{ id: 10, requests: [1, 2, 3].map((id) => ({ id, order: id })) }] }],
  })!;
  const cache = cacheWithTree(tree);
  const sendSpy = vi.fn(send);
  const onError = vi.fn();
  const controller = new RequestReorderController({ cache, wsId: 1, send: sendSpy, onError });
  const order = () => findFolder(cachedTree(cache), 10)!.requests.map((request) => toNumber(request.id));
  return { controller, sendSpy, onError, order };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  registerReorderControl(null);
});

describe('request reorder controller', () => {
  it('shows each drag at once and sends one reorder with the last order 300 ms after the last drag', async () => {
    const { controller, sendSpy, order } = setup();
    controller.reorder(10, [2, 1, 3]);
    expect(order()).toEqual([2, 1, 3]);
    vi.advanceTimersByTime(REORDER_SEND_DELAY_MS - 50);
    controller.reorder(10, [2, 3, 1]);
    controller.reorder(10, [3, 2, 1]);
    expect(order()).toEqual([3, 2, 1]);
    expect(controller.isSaving(10)).toBe(true);
    vi.advanceTimersByTime(REORDER_SEND_DELAY_MS - 1);
    expect(sendSpy).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(sendSpy).toHaveBeenCalledExactlyOnceWith(10, [3, 2, 1]);
    expect(controller.isSaving(10)).toBe(false);
  });

  it('puts the order from before the first drag back when the send fails', async () => {
    const failure = new Error('refused');
    const { controller, onError, order } = setup(() => Promise.reject(failure));
    controller.reorder(10, [2, 1, 3]);
    controller.reorder(10, [3, 1, 2]);
    await vi.advanceTimersByTimeAsync(REORDER_SEND_DELAY_MS);
    expect(order()).toEqual([1, 2, 3]);
    expect(onError).toHaveBeenCalledWith(failure);
    expect(controller.isSaving(10)).toBe(false);
  });

  it.each([
    ['a repeated id', [2, 2, 1]],
    ['a single request', [2]],
    ['an id that is not a number', [2, 'x']],
  ])('sends nothing for %s', async (_case, ids) => {
    const { controller, sendSpy, order } = setup();
    controller.reorder(10, ids);
    await vi.advanceTimersByTimeAsync(REORDER_SEND_DELAY_MS * 2);
    expect(sendSpy).not.toHaveBeenCalled();
    expect(order()).toEqual([1, 2, 3]);
  });

  it('through the registry: skips the echo while pending, and a created request cancels the reorder unsent', async () => {
    const { controller, sendSpy, order } = setup();
    registerReorderControl(controller.control);
    controller.reorder(10, [3, 1, 2]);
    expect(isReorderPending(10)).toBe(true);
    expect(isReorderPending('10')).toBe(true);
    expect(isReorderPending(11)).toBe(false);
    await vi.advanceTimersByTimeAsync(100);
    cancelPendingReorder(10);
    expect(order()).toEqual([1, 2, 3]);
    expect(isReorderPending(10)).toBe(false);
    await vi.advanceTimersByTimeAsync(REORDER_SEND_DELAY_MS * 2);
    expect(sendSpy).not.toHaveBeenCalled();
  });

  it('sends a pending reorder at once when flushed (workspace switch or unmount)', async () => {
    const { controller, sendSpy } = setup();
    controller.reorder(10, [3, 1, 2]);
    controller.flush();
    await vi.advanceTimersByTimeAsync(0);
    expect(sendSpy).toHaveBeenCalledExactlyOnceWith(10, [3, 1, 2]);
    await vi.advanceTimersByTimeAsync(REORDER_SEND_DELAY_MS * 2);
    expect(sendSpy).toHaveBeenCalledTimes(1);
  });

  it('does nothing for a folder that is not in the cache', () => {
    const { controller } = setup();
    controller.reorder(99, [1, 2]);
    expect(controller.isSaving(99)).toBe(false);
  });

  it('without a registered control, nothing is pending and cancelling is harmless', () => {
    expect(isReorderPending(10)).toBe(false);
    expect(() => cancelPendingReorder(10)).not.toThrow();
  });
});
