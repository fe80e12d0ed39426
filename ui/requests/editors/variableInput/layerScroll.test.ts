import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { followInputScroll } from './layerScroll';

function scrolledInput(left: number) {
  const input = document.createElement('input');
  let scrollLeft = left;
  const reads = vi.fn(() => scrollLeft);
  Object.defineProperty(input, 'scrollLeft', { get: reads });
  return { input, layer: document.createElement('span'), reads, scrollTo: (to: number) => (scrollLeft = to) };
}

describe('followInputScroll', () => {
  let frames: FrameRequestCallback[];
  beforeEach(() => {
    frames = [];
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => frames.push(callback));
  });
  afterEach(() => vi.unstubAllGlobals());
  const runFrame = () => frames.splice(0).forEach((callback) => callback(0));

  it('moves the copy by the offset the input has when the frame comes, not when asked', () => {
    const field = scrolledInput(0);
    followInputScroll(field.input, field.layer);
    // The input scrolls to its caret after the key's handlers, during the frame's layout.
    field.scrollTo(40);
    expect(field.reads).not.toHaveBeenCalled();
    runFrame();
    expect(field.layer.style.transform).toBe('translateX(-40px)');
    field.scrollTo(0);
    followInputScroll(field.input, field.layer);
    runFrame();
    expect(field.layer.style.transform).toBe('');
  });

  it('reads every waiting input once per frame, however often it was asked', () => {
    const first = scrolledInput(12);
    const second = scrolledInput(30);
    followInputScroll(first.input, first.layer);
    followInputScroll(first.input, first.layer);
    followInputScroll(second.input, second.layer);
    expect(frames).toHaveLength(1);
    runFrame();
    expect(first.reads).toHaveBeenCalledTimes(1);
    expect([first.layer.style.transform, second.layer.style.transform]).toEqual(['translateX(-12px)', 'translateX(-30px)']);
  });
});
