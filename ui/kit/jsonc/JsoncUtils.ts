/**
 * Reading and reshaping JSON as people write it by hand: with comments and
 * trailing commas. Every function is pure and never throws, except
 * `parseJsonc`.
 *
 * Reshaping (pretty and compact) re-spaces the text's own tokens instead of
 * parsing and serialising it again, so numbers keep every digit as typed and
 * repeated keys survive: these functions shape every body that is sent.
 */

import { compactJsonc, isWhiteSpace, jsonStringEnd, layoutJsonPretty } from './jsonLayout';
import { scanStrictJson } from './strictJsonScan';

const SLASH = 0x2f;
const STAR = 0x2a;
const CLOSE_BRACE = 0x7d;
const CLOSE_BRACKET = 0x5d;

/**
 * The text without the ranges that `cutAt` finds outside string literals.
 * Only the places where `trigger` (one character) stands are asked:
 * `cutAt(i)` answers where the cut that starts there ends, or -1 for none.
 * The scan jumps from one quote or trigger to the next with `indexOf`, kept
 * parts are copied as slices, and a text with nothing to cut comes back as
 * it is: these run over every body that is sent, megabytes included.
 */
function cutOutsideStrings(text: string, trigger: string, cutAt: (index: number) => number): string {
  let out = '';
  let keptFrom = 0;
  let quote = text.indexOf('"');
  let hit = text.indexOf(trigger);
  while (hit !== -1) {
    if (quote !== -1 && quote < hit) {
      const close = jsonStringEnd(text, quote);
      quote = text.indexOf('"', close);
      if (hit < close) hit = text.indexOf(trigger, close);
      continue;
    }
    const cutEnd = cutAt(hit);
    if (cutEnd === -1) {
      hit = text.indexOf(trigger, hit + 1);
      continue;
    }
    out += text.slice(keptFrom, hit);
    keptFrom = cutEnd;
    if (quote !== -1 && quote < cutEnd) quote = text.indexOf('"', cutEnd);
    hit = text.indexOf(trigger, cutEnd);
  }
  return keptFrom === 0 ? text : out + text.slice(keptFrom);
}

/** The text without its line and block comments; strings are left whole. */
export function stripJsonComments(text: string): string {
  return cutOutsideStrings(text, '/', (i) => {
    const next = text.charCodeAt(i + 1);
    if (next === SLASH) {
      // The line feed itself stays, so line numbers still match.
      const lineFeed = text.indexOf('\n', i + 2);
      return lineFeed === -1 ? text.length : lineFeed;
    }
    if (next === STAR) {
      const close = text.indexOf('*/', i + 2);
      return close === -1 ? text.length : close + 2;
    }
    return -1;
  });
}

/**
 * Drops each comma that only white space separates from a closing bracket.
 * Commas inside strings are data and stay.
 */
function removeTrailingCommas(text: string): string {
  return cutOutsideStrings(text, ',', (i) => {
    let j = i + 1;
    while (j < text.length && isWhiteSpace(text.charCodeAt(j))) j += 1;
    const after = text.charCodeAt(j);
    return after === CLOSE_BRACKET || after === CLOSE_BRACE ? i + 1 : -1;
  });
}

/** Strict JSON text for hand-written JSON: no comments, no trailing commas. */
function cleanJsonc(text: string): string {
  return removeTrailingCommas(stripJsonComments(text));
}

/** Parses JSON with comments and trailing commas; throws when it is still not JSON. */
export function parseJsonc(text: string): unknown {
  return JSON.parse(cleanJsonc(text));
}

/** The parsed value, or null for empty, invalid or the JSON text null. */
export function parseJsonLenient(text: string): unknown {
  const trimmed = text.trim();
  if (trimmed === '') return null;
  try {
    return parseJsonc(trimmed);
  } catch {
    try {
      return JSON.parse(trimmed);
    } catch {
      return null;
    }
  }
}

/**
 * Whether the trimmed text is strict JSON other than null (which the lenient
 * parse cannot tell from invalid text). Scanned, not parsed: only the answer
 * is needed, not the value.
 */
function isStrictNonNull(trimmed: string): boolean {
  return trimmed !== 'null' && scanStrictJson(trimmed);
}

/**
 * Compact JSON text of a text that the lenient parse accepts, or null (as the
 * lenient parse gives null for the JSON text null too). The text is made
 * compact in one pass and checked once, shorter.
 */
function compactWhenValid(text: string): string | null {
  const compact = compactJsonc(text.trim());
  return compact !== null && isStrictNonNull(compact) ? compact : null;
}

/** JSON text indented by two spaces (comments are lost), or null when it does not parse. */
export function prettyJson(text: string): string | null {
  const trimmed = text.trim();
  // Strict JSON is laid out as it stands, without a compact copy to check first.
  if (isStrictNonNull(trimmed)) return layoutJsonPretty(trimmed);
  const compact = compactWhenValid(trimmed);
  return compact === null ? null : layoutJsonPretty(compact);
}

/** Whether the text holds at least one comment outside strings. */
export function hasJsonComments(text: string): boolean {
  if (!text.includes('//') && !text.includes('/*')) return false;
  return stripJsonComments(text) !== text;
}

/** The text pretty-printed, or unchanged when it has comments or does not parse. */
export function prettyJsonKeepComments(text: string): string {
  const trimmed = text.trim();
  if (trimmed === '' || hasJsonComments(text)) return text;
  return prettyJson(trimmed) ?? text;
}

/** Whether two values have the same compact JSON text (key order counts). */
export function jsonEqual(a: unknown, b: unknown): boolean {
  try {
    const left = JSON.stringify(a);
    const right = JSON.stringify(b);
    return left !== undefined && left === right;
  } catch {
    return false;
  }
}

function incomingAsText(incoming: unknown): string {
  if (typeof incoming === 'string') return incoming;
  try {
    return JSON.stringify(incoming, null, 2) ?? String(incoming);
  } catch {
    return String(incoming);
  }
}

/**
 * Chooses between the member's local body and a copy arriving from the
 * service: the local text survives (with its comments) when both mean the
 * same data, otherwise the incoming value wins.
 */
export function keepCommentedJson(localText: unknown, incoming: unknown): unknown {
  if (typeof localText !== 'string' || localText.trim() === '') {
    return incoming === undefined ? localText : incoming;
  }
  if (incoming === null || incoming === undefined || incoming === '') return localText;
  if (!hasJsonComments(localText)) return incoming;
  const local = parseJsonLenient(localText);
  const remote = parseJsonLenient(incomingAsText(incoming));
  if (local !== null && remote !== null && jsonEqual(local, remote)) return localText;
  return incoming;
}

/** Compact JSON text; a text with comments, or one that does not parse, comes back trimmed. */
export function compactJsonKeepComments(text: string): string {
  const trimmed = text.trim();
  if (trimmed === '' || hasJsonComments(trimmed)) return trimmed;
  return compactWhenValid(trimmed) ?? trimmed;
}

/** Compact JSON text (comments dropped), or the text unchanged when it does not parse. */
export function compactJson(text: string): string {
  return compactWhenValid(text) ?? text;
}

/** The lenient JSON rules as one object, for callers that prefer a namespace. */
export const JsoncUtils = {
  stripJsonComments,
  parseJsonc,
  parseJsonLenient,
  prettyJson,
  prettyJsonKeepComments,
  hasJsonComments,
  jsonEqual,
  keepCommentedJson,
  compactJsonKeepComments,
  compactJson,
} as const;
