import type { AppVersionEntry } from '../workspaces';

/**
 * Version order shared with the desktop updater's own check: surrounding
 * blanks and one "v"/"V" before a digit are ignored; dot parts compare as
 * numbers with missing parts as 0; a "-suffix" ranks below the same version
 * without one; suffixes compare without regard to case, digit runs as numbers.
 */

interface ParsedVersion {
  parts: string[];
  suffix: string | null;
}

function parseVersion(text: string): ParsedVersion {
  let rest = text.trim();
  if (/^[vV]\d/.test(rest)) rest = rest.slice(1);
  const dash = rest.indexOf('-');
  const core = dash < 0 ? rest : rest.slice(0, dash);
  return { parts: core.split('.'), suffix: dash < 0 ? null : rest.slice(dash + 1) };
}

/** Splits a text into runs of digits and runs of anything else. */
function runs(text: string): string[] {
  return text.match(/\d+|\D+/g) ?? [];
}

function compareDigitRuns(a: string, b: string): number {
  const left = a.replace(/^0+(?=\d)/, '');
  const right = b.replace(/^0+(?=\d)/, '');
  if (left.length !== right.length) return left.length < right.length ? -1 : 1;
  return left < right ? -1 : left > right ? 1 : 0;
}

const isDigits = (text: string) => /^\d/.test(text);

/** Natural order without regard to case: digit runs by value, digits before other characters. */
function compareNatural(a: string, b: string): number {
  const left = runs(a.toLowerCase());
  const right = runs(b.toLowerCase());
  for (let index = 0; index < Math.min(left.length, right.length); index++) {
    const x = left[index]!;
    const y = right[index]!;
    let order: number;
    if (isDigits(x) && isDigits(y)) order = compareDigitRuns(x, y);
    else if (isDigits(x) !== isDigits(y)) order = isDigits(x) ? -1 : 1;
    else order = x < y ? -1 : x > y ? 1 : 0;
    if (order !== 0) return order;
  }
  return Math.sign(left.length - right.length);
}

/** A dot part: empty reads as 0. */
function comparePart(a: string | undefined, b: string | undefined): number {
  return compareNatural(a === undefined || a === '' ? '0' : a, b === undefined || b === '' ? '0' : b);
}

/** Negative when `a` is older than `b`, positive when newer, 0 when the same. */
export function compareVersions(a: string, b: string): number {
  if (typeof a !== 'string' || typeof b !== 'string') throw new TypeError('A version is not a text.');
  const left = parseVersion(a);
  const right = parseVersion(b);
  for (let index = 0; index < Math.max(left.parts.length, right.parts.length); index++) {
    const order = comparePart(left.parts[index], right.parts[index]);
    if (order !== 0) return order;
  }
  if (left.suffix === null || right.suffix === null) {
    if (left.suffix === right.suffix) return 0;
    return left.suffix === null ? 1 : -1;
  }
  return compareNatural(left.suffix, right.suffix);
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
