/**
 * A project's colour comes from the service and from other members, so it
 * is used only as a colour value, never as free CSS: anything but a plain
 * colour (a url(), a second declaration) is refused.
 */

const HEX_COLOR = /^#(?:[0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$/i;
const FUNCTION_COLOR = /^(?:rgba?|hsla?|hwb|lab|lch|oklab|oklch)\([\d\s.,%/+\-a-z]*\)$/i;
const NAMED_COLOR = /^[a-z]+$/i;

export const ACCENT_FALLBACK = 'var(--vq-orange)';

function supportedByBrowser(value: string): boolean {
  return typeof CSS === 'undefined' || typeof CSS.supports !== 'function' || CSS.supports('color', value);
}

/** The trimmed colour when it is a plain CSS colour, else null. */
export function safeProjectColor(color: unknown): string | null {
  if (typeof color !== 'string') return null;
  const value = color.trim();
  if (!value || value.length > 64) return null;
  const plain = HEX_COLOR.test(value) || FUNCTION_COLOR.test(value) || NAMED_COLOR.test(value);
  return plain && !/url|var|expression/i.test(value) && supportedByBrowser(value) ? value : null;
}

/** The colour a project is drawn in: its own when usable, else the accent. */
export function projectAccentColor(color: unknown): string {
  return safeProjectColor(color) ?? ACCENT_FALLBACK;
}
