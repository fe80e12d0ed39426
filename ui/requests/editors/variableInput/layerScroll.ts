/**
 * Keeps a coloured copy under its input's scrolled text. The input scrolls
 * to its caret during the frame's own layout, after the key's handlers have
 * run: read in a handler, `scrollLeft` still holds the offset from before the
 * key, and the read forces a layout of the page besides. Read in an animation
 * frame instead, it lands on the layout that frame does anyway and gives the
 * offset that frame paints. All inputs waiting are read before any copy is
 * moved, so one layout serves them all.
 */
const waiting = new Map<HTMLInputElement, HTMLElement>();
let frame = 0;

/** Moves `layer` by `input`'s scroll offset in the next frame, before it paints. */
export function followInputScroll(input: HTMLInputElement, layer: HTMLElement): void {
  waiting.set(input, layer);
  if (frame === 0) frame = requestAnimationFrame(moveLayers);
}

function moveLayers() {
  frame = 0;
  const offsets = [...waiting].map(([input, layer]) => [layer, input.scrollLeft] as const);
  waiting.clear();
  for (const [layer, left] of offsets) {
    const shift = left === 0 ? '' : `translateX(${-left}px)`;
    if (layer.style.transform !== shift) layer.style.transform = shift;
  }
}
