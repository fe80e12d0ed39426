/**
 * "#rrggbb" with each channel raised by `amount` and clamped to 0–255,
 * written in lower case. A colour that is not "#rrggbb" comes back as it is.
 */
export function lightenColor(color: string, amount: number): string {
  const match = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(color);
  if (!match) return color;
  const channels = match.slice(1, 4).map((hex) => {
    const value = Math.min(255, Math.max(0, Number.parseInt(hex, 16) + amount));
    return value.toString(16).padStart(2, '0');
  });
  return `#${channels.join('')}`;
}
