import type { AppVersionEntry } from '../workspaces';

/**
 * Version order shared with the desktop updater's own check, rule for rule:
 * surrounding blanks and one "v"/"V" before a digit are ignored; each dot
 * part counts by the number it starts with, a missing part as 0; a
 * "-suffix" ranks below the same version without one; suffixes compare
 * character by character without regard to ASCII case, digit runs as numbers.
 */

interface SplitVersion {
  core: string;
  suffix: string | null;
}

const isDigit = (c: string | undefined) => c !== undefined && c >= '0' && c <= '9';
const lower = (c: string) => (c >= 'A' && c <= 'Z' ? c.toLowerCase() : c);

/** White space at either end, as the desktop trims it. */
function trimBlanks(text: string): string {
  return text.replace(/^\p{White_Space}+|\p{White_Space}+$/gu, '');
}

function split(text: string): SplitVersion {
  let rest = trimBlanks(text);
  if (rest.length >= 2 && (rest[0] === 'v' || rest[0] === 'V') && isDigit(rest[1])) rest = rest.slice(1);
  const dash = rest.indexOf('-');
  return dash < 0 ? { core: rest, suffix: null } : { core: rest.slice(0, dash), suffix: rest.slice(dash + 1) };
}

/** The run of digits at the front, without leading zeros, and what follows it. */
function takeDigits(text: string): [string, string] {
  let end = 0;
  while (isDigit(text[end])) end++;
  return [text.slice(0, end).replace(/^0+(?=\d)/, ''), text.slice(end)];
}

/** Numbers of any length, as digit texts without leading zeros; empty reads as 0. */
function compareNumbers(a: string, b: string): number {
  const x = a === '' ? '0' : a;
  const y = b === '' ? '0' : b;
  if (x.length !== y.length) return x.length < y.length ? -1 : 1;
  return x < y ? -1 : x > y ? 1 : 0;
}

function compareCores(a: string, b: string): number {
  const left = a === '' ? [] : a.split('.');
  const right = b === '' ? [] : b.split('.');
  for (let index = 0; index < Math.max(left.length, right.length); index++) {
    const order = compareNumbers(takeDigits(left[index] ?? '')[0], takeDigits(right[index] ?? '')[0]);
    if (order !== 0) return order;
  }
  return 0;
}

function compareSuffixes(a: string, b: string): number {
  let x = a;
  let y = b;
  while (x !== '' && y !== '') {
    if (isDigit(x[0]) && isDigit(y[0])) {
      const [left, restX] = takeDigits(x);
      const [right, restY] = takeDigits(y);
      const order = compareNumbers(left, right);
      if (order !== 0) return order;
      x = restX;
      y = restY;
      continue;
    }
    const p = lower(x[0]!);
    const q = lower(y[0]!);
    if (p !== q) return p < q ? -1 : 1;
    x = x.slice(1);
    y = y.slice(1);
  }
  return x === '' ? (y === '' ? 0 : -1) : 1;
}

/** Negative when `a` is older than `b`, positive when newer, 0 when the same. */
export function compareVersions(a: string, b: string): number {
  if (typeof a !== 'string' || typeof b !== 'string') throw new TypeError('A version is not a text.');
  const x = split(a);
  const y = split(b);
  const order = compareCores(x.core, y.core);
  if (order !== 0) return order;
  if (x.suffix === null || y.suffix === null) return x.suffix !== null ? -1 : y.suffix !== null ? 1 : 0;
  return compareSuffixes(x.suffix, y.suffix);
}

/** Whether the listed version is newer than the installed one; anything listed beats an unknown install. */
export function isNewerVersion(listed: string, installed: string | null | undefined): boolean {
  if (listed.trim() === '') return false;
  if (installed === null || installed === undefined || installed.trim() === '') return true;
  return compareVersions(listed, installed) > 0;
}

/**
 * The release to offer: the first entry marked "latest", else the highest
 * version (the earliest of equals). The list is not reordered.
 */
export function pickLatestAppVersion(list: readonly AppVersionEntry[]): AppVersionEntry | null {
  if (list.length === 0) return null;
  const marked = list.find((entry) => entry.status === 'latest');
  if (marked) return marked;
  // A stable sort keeps the earliest of equal versions first.
  return [...list].sort((a, b) => compareVersions(b.version, a.version))[0]!;
}
