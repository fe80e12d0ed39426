/**
 * Re-spacing of JSON text in one pass: the pretty layout of text already
 * known to be valid, and the compact form of hand-written text (comments and
 * trailing commas dropped). Every string, number and literal is copied
 * exactly as written (escapes, digits beyond a double's precision, repeated
 * keys); only the white space between tokens changes.
 */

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
}

const SPACE = 0x20;
const LINE_FEED = 0x0a;

// Ends a number, true, false or null, which in valid JSON never meet an opening bracket or a quote directly.
function endsLiteral(code: number): boolean {
  return isJsonSpace(code) || code === COMMA || code === CLOSE_BRACE || code === CLOSE_BRACKET || code === COLON;
}

type CodeUnits = Uint8Array<ArrayBuffer> | Uint16Array<ArrayBuffer>;

/** A copy of the buffer's first `length` units with room for `more` after them. */
function grown<T extends CodeUnits>(units: T, length: number, more: number): T {
  const copy = new (units.constructor as new (size: number) => T)(Math.max(units.length * 2, length + more));
  copy.set(units.subarray(0, length));
  return copy;
}

/** The buffer's first `length` units in a buffer that holds any UTF-16 code unit, with room for `more`. */
function widened(units: Uint8Array<ArrayBuffer>, length: number, more: number): Uint16Array<ArrayBuffer> {
  const wide = new Uint16Array(Math.max(units.length, length + more));
  wide.set(units.subarray(0, length));
  return wide;
}

// Small enough to pass as call arguments.
const TEXT_CHUNK = 8192;

const asciiDecoder = new TextDecoder();

/**
 * The text of the first `length` code units. ASCII goes through the UTF-8
 * decoder, which gives a one-byte string (the page's engine makes every
 * `String.fromCharCode` string two bytes a character, doubling a large
 * answer's pretty text); other text is built in chunks, which keeps lone
 * surrogates as they are.
 */
function codeUnitsToText(units: CodeUnits, length: number): string {
  if (units instanceof Uint8Array) return asciiDecoder.decode(units.subarray(0, length));
  const chunks: string[] = [];
  for (let from = 0; from < length; from += TEXT_CHUNK) {
    const chunk = units.subarray(from, Math.min(from + TEXT_CHUNK, length));
    chunks.push(String.fromCharCode.apply(null, chunk as unknown as number[]));
  }
  return chunks.join('');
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
 * Written as code units into one growing buffer, in one function with its
 * state in locals: far cheaper than millions of string appends or pieces.
 * The buffer holds bytes while the text is ASCII (outside strings valid JSON
 * is), and is widened to UTF-16 at the first other character.
 */
export function layoutJsonPretty(json: string, options: PrettyLayoutOptions = {}): string | null {
  const stopAfter = options.stopAfter ?? Infinity;
  const end = json.length;
  let out: CodeUnits = new Uint8Array(Math.max(1024, Math.min(end * 2, stopAfter + 1024)));
  let length = 0;
  let depth = 0;
  let i = 0;
  // The state stays in locals (no closure over them), which keeps the loop fast.
  while (i < end && length <= stopAfter) {
    // Enough for any punctuation with its line break and indent.
    if (length + 4 + depth * 2 > out.length) out = grown(out, length, 4 + depth * 2);
    const code = json.charCodeAt(i);
    if (code === QUOTE) {
      const close = jsonStringEnd(json, i);
      if (length + close - i > out.length) out = grown(out, length, close - i);
      for (let k = i; k < close; k += 1) {
        const unit = json.charCodeAt(k);
        if (unit > 0x7f && out instanceof Uint8Array) out = widened(out, length, close - k);
        out[length++] = unit;
      }
      i = close;
    } else if (code === OPEN_BRACE || code === OPEN_BRACKET) {
      let after = i + 1;
      while (after < end && isJsonSpace(json.charCodeAt(after))) after += 1;
      const closer = code + 2; // "}" comes two places after "{", "]" two after "["
      out[length++] = code;
      if (json.charCodeAt(after) === closer) {
        out[length++] = closer;
        i = after + 1;
      } else {
        depth += 1;
        if (depth > MAX_PRETTY_DEPTH) return null;
        out[length++] = LINE_FEED;
        out.fill(SPACE, length, (length += depth * 2));
        i += 1;
      }
    } else if (code === CLOSE_BRACE || code === CLOSE_BRACKET) {
      depth = Math.max(0, depth - 1);
      out[length++] = LINE_FEED;
      out.fill(SPACE, length, (length += depth * 2));
      out[length++] = code;
      i += 1;
    } else if (code === COMMA) {
      out[length++] = COMMA;
      out[length++] = LINE_FEED;
      out.fill(SPACE, length, (length += depth * 2));
      i += 1;
    } else if (code === COLON) {
      out[length++] = COLON;
      out[length++] = SPACE;
      i += 1;
    } else if (isJsonSpace(code)) {
      i += 1;
    } else {
      let literalEnd = i + 1;
      while (literalEnd < end && !endsLiteral(json.charCodeAt(literalEnd))) literalEnd += 1;
      if (length + literalEnd - i > out.length) out = grown(out, length, literalEnd - i);
      for (let k = i; k < literalEnd; k += 1) {
        const unit = json.charCodeAt(k);
        if (unit > 0x7f && out instanceof Uint8Array) out = widened(out, length, literalEnd - k);
        out[length++] = unit;
      }
      i = literalEnd;
    }
  }
  return codeUnitsToText(out, length);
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
  let out = '';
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
    out += text.slice(keptFrom, i);
    i = keptFrom = cutEnd;
  }
  return keptFrom === 0 ? text : out + text.slice(keptFrom);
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
