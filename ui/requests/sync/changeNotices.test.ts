import { describe, expect, it, vi } from 'vitest';
import { publishExampleChange, publishRequestChange, subscribeExampleChanges, subscribeRequestChanges } from './changeNotices';

describe('change notices', () => {
  it('calls listeners in order, survives a failing one, and stops after unsubscribe', () => {
    const calls: string[] = [];
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const offA = subscribeRequestChanges((n) => calls.push(`a${n.requestId}`));
    const offBad = subscribeRequestChanges(() => {
      throw new Error('boom');
    });
    const offB = subscribeRequestChanges((n) => calls.push(`b${n.requestId}`));
    publishRequestChange({ workspaceId: 1, requestId: 5, event: 'request.updated' });
    offA();
    offA();
    publishRequestChange({ workspaceId: 1, requestId: 6, event: 'request.created' });
    offB();
    offBad();
    publishRequestChange({ workspaceId: 1, requestId: 7, event: 'request.created' });
    expect(calls).toEqual(['a5', 'b5', 'b6']);
    expect(error).toHaveBeenCalledTimes(2);
    error.mockRestore();
  });

  it('keeps request and example listeners apart', () => {
    const request = vi.fn();
    const example = vi.fn();
    const offs = [subscribeRequestChanges(request), subscribeExampleChanges(example)];
    publishExampleChange({ workspaceId: 1, requestId: 2, exampleId: 3, event: 'example.updated' });
    expect(request).not.toHaveBeenCalled();
    expect(example).toHaveBeenCalledWith({ workspaceId: 1, requestId: 2, exampleId: 3, event: 'example.updated' });
    offs.forEach((off) => off());
  });
});
