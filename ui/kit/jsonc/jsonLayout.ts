/**
 * Re-spacing of JSON text that is already known to be valid. Every string,
 * number and literal is copied exactly as written (escapes, digits beyond a
 * double's precision, repeated keys), only the white space between tokens
 * changes. One pass over character codes: a 10 MB body takes a few hundred
 * milliseconds.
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

function isDelimiter(code: number): boolean {
  return (
    isJsonSpace(code) ||
    code === COMMA ||
    code === COLON ||
    code === CLOSE_BRACE ||
    code === CLOSE_BRACKET ||
    code === OPEN_BRACE ||
    code === OPEN_BRACKET ||
    code === QUOTE
  );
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

/** Output written as UTF-16 code units into a growing buffer: far cheaper than millions of string appends. */
class CodeUnitWriter {
  private buffer: Uint16Array;
  length = 0;

  constructor(expected: number) {
    this.buffer = new Uint16Array(Math.max(1024, expected));
  }

  reserve(count: number): void {
    if (this.length + count <= this.buffer.length) return;
    const grown = new Uint16Array(Math.max(this.buffer.length * 2, this.length + count));
    grown.set(this.buffer.subarray(0, this.length));
    this.buffer = grown;
  }

  /** Writes one code unit; `reserve` must have made room. */
  unit(code: number): void {
    this.buffer[this.length++] = code;
  }

  copy(text: string, from: number, to: number): void {
    this.reserve(to - from);
    for (let i = from; i < to; i += 1) this.buffer[this.length++] = text.charCodeAt(i);
  }

  lineBreak(depth: number): void {
    const spaces = depth * 2;
    this.reserve(1 + spaces);
    this.buffer[this.length++] = 0x0a;
    this.buffer.fill(0x20, this.length, this.length + spaces);
    this.length += spaces;
  }

  /** The text written; built in chunks, which keeps lone surrogates that a UTF-16 decoder would replace. */
  text(): string {
    const chunks: string[] = [];
    for (let from = 0; from < this.length; from += TEXT_CHUNK) {
      const units = this.buffer.subarray(from, Math.min(from + TEXT_CHUNK, this.length));
      chunks.push(String.fromCharCode.apply(null, units as unknown as number[]));
    }
    return chunks.join('');
  }
}

// Small enough to pass as call arguments.
const TEXT_CHUNK = 8192;

/**
 * Two-space-indented layout of valid JSON text, the way `JSON.stringify(v,
 * null, 2)` spaces it: empty containers stay `{}` and `[]`.
 */
export function layoutJsonPretty(json: string, options: PrettyLayoutOptions = {}): string {
  const stopAfter = options.stopAfter ?? Infinity;
  const out = new CodeUnitWriter(Math.min(json.length * 2, stopAfter + 1024));
  let depth = 0;
  let i = 0;
  const end = json.length;
  while (i < end && out.length <= stopAfter) {
    const code = json.charCodeAt(i);
    if (code === QUOTE) {
      const close = jsonStringEnd(json, i);
      out.copy(json, i, close);
      i = close;
    } else if (code === OPEN_BRACE || code === OPEN_BRACKET) {
      const after = nextNonSpace(json, i + 1);
      const closer = code === OPEN_BRACE ? CLOSE_BRACE : CLOSE_BRACKET;
      out.reserve(2);
      out.unit(code);
      if (json.charCodeAt(after) === closer) {
        out.unit(closer);
        i = after + 1;
      } else {
        depth += 1;
        out.lineBreak(depth);
        i += 1;
      }
    } else if (code === CLOSE_BRACE || code === CLOSE_BRACKET) {
      depth = Math.max(0, depth - 1);
      out.lineBreak(depth);
      out.reserve(1);
      out.unit(code);
      i += 1;
    } else if (code === COMMA) {
      out.reserve(1);
      out.unit(COMMA);
      out.lineBreak(depth);
      i += 1;
    } else if (code === COLON) {
      out.reserve(2);
      out.unit(COLON);
      out.unit(0x20);
      i += 1;
    } else if (isJsonSpace(code)) {
      i += 1;
    } else {
      let literalEnd = i + 1;
      while (literalEnd < end && !isDelimiter(json.charCodeAt(literalEnd))) literalEnd += 1;
      out.copy(json, i, literalEnd);
      i = literalEnd;
    }
  }
  return out.text();
}

/** Valid JSON text without the white space between its tokens. */
export function layoutJsonCompact(json: string): string {
  let out = '';
  let i = 0;
  let runStart = 0;
  const end = json.length;
  while (i < end) {
    const code = json.charCodeAt(i);
    if (code === QUOTE) {
      i = jsonStringEnd(json, i);
    } else if (isJsonSpace(code)) {
      out += json.slice(runStart, i);
      i = nextNonSpace(json, i);
      runStart = i;
    } else {
      i += 1;
    }
  }
  return out + json.slice(runStart);
}
