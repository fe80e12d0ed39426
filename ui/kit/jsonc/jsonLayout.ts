/**
 * Re-spacing of JSON text in one pass: the pretty layout of text already
 * known to be valid, and the compact form of hand-written text (comments and
 * trailing commas dropped). Every string, number and literal is copied
 * exactly as written (escapes, digits beyond a double's precision, repeated
 * keys); only the white space between tokens changes.
 */

import { TextBuilder } from './textBuilder';

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const OPEN_BRACE = 0x7b;
const CLOSE_BRACE = 0x7d;
const OPEN_BRACKET = 0x5b;
const CLOSE_BRACKET = 0x5d;
const COMMA = 0x2c;
const COLON = 0x3a;

// JSON's own white space: space, tab, line feed, carriage return.
function isJsonSpace(code: number): boolean {
  return code === 0x20 || code === 0x0a || code === 0x0d || code === 0x09;
}

/** Index just past the string literal that opens at `start`; the text's end when it never closes. */
export function jsonStringEnd(text: string, start: number): number {
  let from = start + 1;
  for (;;) {
    const quote = text.indexOf('"', from);
    if (quote === -1) return text.length;
    let backslashes = 0;
    while (text.charCodeAt(quote - 1 - backslashes) === BACKSLASH) backslashes += 1;
    if (backslashes % 2 === 0) return quote + 1;
    from = quote + 1;
  }
}

function nextNonSpace(text: string, from: number): number {
  let i = from;
  while (i < text.length && isJsonSpace(text.charCodeAt(i))) i += 1;
  return i;
}

export interface PrettyLayoutOptions {
  /**
   * Stop writing once the output is longer than this many characters; the
   * answer is then a prefix of the whole layout (still longer than the limit),
   * for callers that cut the text anyway.
   */
  stopAfter?: number;
  /**
   * Hand the layout out in pieces: a piece is cut off once the writing
   * buffer is full and holds at least this many bytes (a long string or
   * number may make one longer).
   */
  pieceChars?: number;
}

const SPACE = 0x20;

// Ends a number, true, false or null, which in valid JSON never meet an opening bracket or a quote directly.
function endsLiteral(code: number): boolean {
  return isJsonSpace(code) || code === COMMA || code === CLOSE_BRACE || code === CLOSE_BRACKET || code === COLON;
}

/**
 * The deepest nesting that the pretty layout writes. Each level indents every
 * line inside it, so the text grows with the square of the depth: 20,000
 * nested lists would need 800 M characters, more than a string can hold, and
 * the platform's own `JSON.stringify` gives up after a few thousand levels.
 * Hand-written and served JSON stays far below this.
 */
export const MAX_PRETTY_DEPTH = 1000;

/**
 * Two-space-indented layout of valid JSON text, the way `JSON.stringify(v,
 * null, 2)` spaces it: empty containers stay `{}` and `[]`. Null when the
 * value nests deeper than `MAX_PRETTY_DEPTH` (it cannot be written).
 *
 * Strings, numbers and literals are copied whole into one buffer, with the
 * punctuation and indents between them; the state stays in locals of one
 * function, which keeps the loop fast.
 */
export function layoutJsonPretty(json: string, options: PrettyLayoutOptions = {}): string | null {
  const out = layoutPretty(json, options);
  return out === null ? null : out.toString();
}

/**
 * `layoutJsonPretty` handed out in pieces (one piece without `pieceChars`),
 * whose concatenation is the layout: a megabyte-sized layout then never needs
 * a buffer or a string of its whole size.
 */
export function layoutJsonPrettyPieces(json: string, options: PrettyLayoutOptions = {}): string[] | null {
  const out = layoutPretty(json, options);
  return out === null ? null : out.toPieces();
}

function layoutPretty(json: string, options: PrettyLayoutOptions): TextBuilder | null {
  const stopAfter = options.stopAfter ?? Infinity;
  const pieceChars = options.pieceChars ?? Infinity;
  const end = json.length;
  const out = new TextBuilder(Math.min(end * 2, stopAfter + 1024, pieceChars + 1024), pieceChars);
  let depth = 0;
  let i = 0;
  while (i < end && out.length <= stopAfter) {
    // Enough for any punctuation with its line break and indent.
    out.reserve(4 + depth * 2);
    const code = json.charCodeAt(i);
    if (code === QUOTE) {
      const close = jsonStringEnd(json, i);
      out.copy(json, i, close);
      i = close;
    } else if (code === OPEN_BRACE || code === OPEN_BRACKET) {
      const after = nextNonSpace(json, i + 1);
      const closer = code + 2; // "}" comes two places after "{", "]" two after "["
      out.put(code);
      if (json.charCodeAt(after) === closer) {
        out.put(closer);
        i = after + 1;
      } else {
        depth += 1;
        if (depth > MAX_PRETTY_DEPTH) return null;
        out.lineBreak(depth);
        i += 1;
      }
    } else if (code === CLOSE_BRACE || code === CLOSE_BRACKET) {
      depth = Math.max(0, depth - 1);
      out.lineBreak(depth);
      out.put(code);
      i += 1;
    } else if (code === COMMA) {
      out.put(COMMA);
      out.lineBreak(depth);
      i += 1;
    } else if (code === COLON) {
      out.put(COLON);
      out.put(SPACE);
      i += 1;
    } else if (isJsonSpace(code)) {
      i = nextNonSpace(json, i + 1);
    } else {
      let literalEnd = i + 1;
      while (literalEnd < end && !endsLiteral(json.charCodeAt(literalEnd))) literalEnd += 1;
      out.copy(json, i, literalEnd);
      i = literalEnd;
    }
  }
  return out;
}

const SLASH = 0x2f;
const STAR = 0x2a;

// A character of a number, true, false or null.
function isLiteralChar(code: number): boolean {
  return (code >= 0x30 && code <= 0x39) || (code >= 0x61 && code <= 0x7a) || (code >= 0x41 && code <= 0x5a) || code === 0x2e || code === 0x2d || code === 0x2b;
}

/**
 * Hand-written JSON text made compact in one pass: comments dropped, commas
 * that only white space and comments separate from a closing bracket dropped,
 * and the white space between tokens dropped; strings are copied whole.
 * Null when white space stands between two characters of literals (as in
 * `1 2` or `tr ue`): such a text is no JSON however it is spaced, and without
 * the space it might read as a different one.
 *
 * The compact text is JSON exactly when the text with only its comments and
 * trailing commas removed is, so callers check it with one `JSON.parse` of
 * the shorter text.
 */
export function compactJsonc(text: string): string | null {
  // Made at the first cut: a text with nothing to cut comes back as it is.
  let out: TextBuilder | null = null;
  let keptFrom = 0;
  let i = 0;
  const end = text.length;
  // The last character kept outside strings, and whether white space followed it.
  let lastKept = 0;
  let spaceSinceKept = false;
  while (i < end) {
    const code = text.charCodeAt(i);
    if (code === QUOTE) {
      i = jsonStringEnd(text, i);
      lastKept = QUOTE;
      spaceSinceKept = false;
      continue;
    }
    // What to leave out: [i, cutEnd).
    let cutEnd = i;
    if (isJsonSpace(code)) {
      cutEnd = nextNonSpace(text, i);
      spaceSinceKept = true;
    } else if (code === SLASH && text.charCodeAt(i + 1) === SLASH) {
      const lineFeed = text.indexOf('\n', i + 2);
      cutEnd = lineFeed === -1 ? end : lineFeed;
    } else if (code === SLASH && text.charCodeAt(i + 1) === STAR) {
      const close = text.indexOf('*/', i + 2);
      cutEnd = close === -1 ? end : close + 2;
    } else if (code === COMMA && closesAfterComma(text, i + 1)) {
      cutEnd = i + 1;
    } else {
      if (spaceSinceKept && isLiteralChar(code) && isLiteralChar(lastKept)) return null;
      lastKept = code;
      spaceSinceKept = false;
      i += 1;
      continue;
    }
    out ??= new TextBuilder(end);
    out.copy(text, keptFrom, i);
    i = keptFrom = cutEnd;
  }
  if (out === null) return text;
  out.copy(text, keptFrom, end);
  return out.toString();
}

const WHITESPACE = /\s/;

/** What the `\s` class matches, without a regular expression for plain ASCII. */
export function isWhiteSpace(code: number): boolean {
  if (code < 0x80) return code === 0x20 || (code >= 0x09 && code <= 0x0d);
  return WHITESPACE.test(String.fromCharCode(code));
}

/** Whether only white space and comments come between `from` and a closing bracket. */
function closesAfterComma(text: string, from: number): boolean {
  let j = from;
  for (;;) {
    while (j < text.length && isWhiteSpace(text.charCodeAt(j))) j += 1;
    const code = text.charCodeAt(j);
    if (code === CLOSE_BRACKET || code === CLOSE_BRACE) return true;
    if (code !== SLASH) return false;
    const next = text.charCodeAt(j + 1);
    if (next === SLASH) {
      const lineFeed = text.indexOf('\n', j + 2);
      if (lineFeed === -1) return false;
      j = lineFeed;
    } else if (next === STAR) {
      const close = text.indexOf('*/', j + 2);
      if (close === -1) return false;
      j = close + 2;
    } else return false;
  }
}
