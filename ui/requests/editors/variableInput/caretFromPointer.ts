let canvas: HTMLCanvasElement | null = null;

function measureContext(font: string): CanvasRenderingContext2D | null {
  canvas ??= document.createElement('canvas');
  const context = canvas.getContext('2d');
  if (context) context.font = font;
  return context;
}

/**
 * The index of the character under the pointer in a single-line input:
 * prefixes of the text are measured with the input's font on an off-screen
 * canvas, searched by halving (widths grow with the prefix), so a long URL
 * costs a dozen measurements per pointer move.
 */
export function characterIndexAtPointer(input: HTMLInputElement, clientX: number): number {
  const text = input.value;
  if (text === '') return 0;
  const style = getComputedStyle(input);
  const context = measureContext(style.font || `${style.fontSize} ${style.fontFamily}`);
  if (!context) return 0;
  const rect = input.getBoundingClientRect();
  const left = rect.left + (parseFloat(style.borderLeftWidth) || 0) + (parseFloat(style.paddingLeft) || 0);
  const offset = clientX - left + input.scrollLeft;
  if (offset < 0) return 0;
  // The smallest prefix length whose width exceeds the offset; the character under the pointer ends it.
  let low = 1;
  let high = text.length;
  if (context.measureText(text).width <= offset) return text.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (context.measureText(text.slice(0, middle)).width > offset) high = middle;
    else low = middle + 1;
  }
  return low - 1;
}
