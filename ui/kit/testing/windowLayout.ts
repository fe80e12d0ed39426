import { vi } from 'vitest';

/**
 * jsdom lays nothing out: every box is empty and the viewport measures 0×0.
 * The kit's popovers hide themselves while their trigger lies outside the
 * viewport, which in jsdom is always, so a menu opened under the app's own
 * kit provider vanishes once its position is worked out. This gives the
 * viewport jsdom's window size and every element a small box inside it, as a
 * window would; the spies go with `vi.restoreAllMocks()`.
 */
export function layOutLikeAWindow() {
  const root = document.documentElement;
  vi.spyOn(root, 'clientWidth', 'get').mockReturnValue(window.innerWidth);
  vi.spyOn(root, 'clientHeight', 'get').mockReturnValue(window.innerHeight);
  vi.spyOn(Element.prototype, 'getBoundingClientRect').mockReturnValue(
    DOMRect.fromRect({ x: 16, y: 16, width: 32, height: 32 }),
  );
}
