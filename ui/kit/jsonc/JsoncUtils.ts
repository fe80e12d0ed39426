/**
 * Reading and reshaping JSON as people write it by hand: with comments and
 * trailing commas. Every function is pure and never throws, except
 * `parseJsonc`.
 *
 * Reshaping (pretty and compact) re-spaces the text's own tokens instead of
 * parsing and serialising it again, so numbers keep every digit as typed and
 * repeated keys survive: these functions shape every body that is sent.
 */

import { jsonStringEnd, layoutJsonCompact, layoutJsonPretty } from './jsonLayout';

/**
 * Copies the text, passing every string literal through whole and letting
 * `step` decide, for each character outside strings, what to write and where
 * to continue.
 */
function rewriteOutsideStrings(text: string, step: (index: number) => [written: string, next: number]): string {
  let out = '';
  let i = 0;
  while (i < text.length) {
    if (text[i] === '"') {
      const end = jsonStringEnd(text, i);
      out += text.slice(i, end);
      i = end;
      continue;
    }
    const [written, next] = step(i);
    out += written;
    i = next;
  }
  return out;
}

/** The text without its line and block comments; strings are left whole. */
export function stripJsonComments(text: string): string {
  return rewriteOutsideStrings(text, (i) => {
    const pair = text.slice(i, i + 2);
    if (pair === '//') {
      // The line feed itself stays, so line numbers still match.
      const lineFeed = text.indexOf('\n', i + 2);
      return ['', lineFeed === -1 ? text.length : lineFeed];
    }
    if (pair === '/*') {
      const close = text.indexOf('*/', i + 2);
      return ['', close === -1 ? text.length : close + 2];
    }
    return [text[i]!, i + 1];
  });
}

const WHITESPACE = /\s/;

/**
 * Drops each comma that only white space separates from a closing bracket.
 * Commas inside strings are data and stay.
 */
function removeTrailingCommas(text: string): string {
  return rewriteOutsideStrings(text, (i) => {
    if (text[i] === ',') {
      let j = i + 1;
      while (j < text.length && WHITESPACE.test(text[j]!)) j += 1;
      if (text[j] === ']' || text[j] === '}') return ['', i + 1];
    }
    return [text[i]!, i + 1];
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
 * Strict JSON text of a text that the lenient parse accepts, or null (as the
 * lenient parse gives null for the JSON text null too). Text that strict JSON
 * accepts has nothing for the cleaner to remove, so parsing the cleaned text
 * once decides it; the text is cleaned only once.
 */
function cleanedWhenValid(text: string): string | null {
  const cleaned = cleanJsonc(text.trim());
  try {
    return JSON.parse(cleaned) === null ? null : cleaned;
  } catch {
    return null;
  }
}

/** JSON text indented by two spaces (comments are lost), or null when it does not parse. */
export function prettyJson(text: string): string | null {
  const cleaned = cleanedWhenValid(text);
  return cleaned === null ? null : layoutJsonPretty(cleaned);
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
  const cleaned = cleanedWhenValid(trimmed);
  return cleaned === null ? trimmed : layoutJsonCompact(cleaned);
}

/** Compact JSON text (comments dropped), or the text unchanged when it does not parse. */
export function compactJson(text: string): string {
  const cleaned = cleanedWhenValid(text);
  return cleaned === null ? text : layoutJsonCompact(cleaned);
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
