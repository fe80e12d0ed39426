/**
 * Whether a text is strict JSON, by the grammar `JSON.parse` follows,
 * without building the value: asked of every answer, a 10 MB one included,
 * where a parse would leave the whole tree behind as garbage just to say yes.
 * Nesting is followed with a stack of the brackets still open, so no depth
 * makes it throw.
 */

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const OPEN_BRACE = 0x7b;
const CLOSE_BRACE = 0x7d;
const OPEN_BRACKET = 0x5b;
const CLOSE_BRACKET = 0x5d;
const COMMA = 0x2c;
const COLON = 0x3a;
const MINUS = 0x2d;
const PLUS = 0x2b;
const DOT = 0x2e;
const ZERO = 0x30;
const NINE = 0x39;

function skipSpace(text: string, from: number): number {
  let i = from;
  for (;;) {
    const code = text.charCodeAt(i);
    if (code !== 0x20 && code !== 0x0a && code !== 0x0d && code !== 0x09) return i;
    i += 1;
  }
}

function isDigit(code: number): boolean {
  return code >= ZERO && code <= NINE;
}

function isHexDigit(code: number): boolean {
  return isDigit(code) || (code >= 0x61 && code <= 0x66) || (code >= 0x41 && code <= 0x46);
}

// The characters that may follow a backslash, besides "u": " \ / b f n r t.
function isSimpleEscape(code: number): boolean {
  return code === QUOTE || code === BACKSLASH || code === 0x2f || code === 0x62 || code === 0x66 || code === 0x6e || code === 0x72 || code === 0x74;
}

/** Index just past the string that opens at `start`, or -1 when it is not a valid JSON string. */
function stringEnd(text: string, start: number): number {
  let i = start + 1;
  for (;;) {
    const code = text.charCodeAt(i);
    if (code === QUOTE) return i + 1;
    // Control characters, and NaN past the end.
    if (!(code >= 0x20)) return -1;
    if (code === BACKSLASH) {
      const escaped = text.charCodeAt(i + 1);
      if (escaped === 0x75) {
        for (let k = i + 2; k < i + 6; k += 1) if (!isHexDigit(text.charCodeAt(k))) return -1;
        i += 6;
        continue;
      }
      if (!isSimpleEscape(escaped)) return -1;
      i += 2;
      continue;
    }
    i += 1;
  }
}

function digitsEnd(text: string, from: number): number {
  let i = from;
  while (isDigit(text.charCodeAt(i))) i += 1;
  return i;
}

/** Index just past the number, true, false or null at `start`, or -1. */
function scalarEnd(text: string, start: number): number {
  const first = text.charCodeAt(start);
  const literal = first === 0x74 ? 'true' : first === 0x66 ? 'false' : first === 0x6e ? 'null' : '';
  if (literal !== '') return text.startsWith(literal, start) ? start + literal.length : -1;
  let i = start;
  if (text.charCodeAt(i) === MINUS) i += 1;
  if (text.charCodeAt(i) === ZERO) i += 1;
  else if (isDigit(text.charCodeAt(i))) i = digitsEnd(text, i + 1);
  else return -1;
  if (text.charCodeAt(i) === DOT) {
    if (!isDigit(text.charCodeAt(i + 1))) return -1;
    i = digitsEnd(text, i + 1);
  }
  const exponent = text.charCodeAt(i);
  if (exponent === 0x65 || exponent === 0x45) {
    i += 1;
    const sign = text.charCodeAt(i);
    if (sign === PLUS || sign === MINUS) i += 1;
    if (!isDigit(text.charCodeAt(i))) return -1;
    i = digitsEnd(text, i);
  }
  return i;
}

/** Index of the value after an object key (string, colon) at `start`, or -1. */
function memberValueStart(text: string, start: number): number {
  if (text.charCodeAt(start) !== QUOTE) return -1;
  const keyEnd = stringEnd(text, start);
  if (keyEnd === -1) return -1;
  const colon = skipSpace(text, keyEnd);
  return text.charCodeAt(colon) === COLON ? skipSpace(text, colon + 1) : -1;
}

/** Whether `JSON.parse` accepts the text. */
export function scanStrictJson(text: string): boolean {
  // The closing bracket of each container still open, innermost last.
  const closers: number[] = [];
  let i = skipSpace(text, 0);
  for (;;) {
    // A value starts at i.
    const code = text.charCodeAt(i);
    if (code === OPEN_BRACE || code === OPEN_BRACKET) {
      const closer = code + 2; // "}" comes two places after "{", "]" two after "["
      i = skipSpace(text, i + 1);
      if (text.charCodeAt(i) === closer) {
        i += 1;
      } else {
        closers.push(closer);
        if (closer === CLOSE_BRACE && (i = memberValueStart(text, i)) === -1) return false;
        continue;
      }
    } else {
      i = code === QUOTE ? stringEnd(text, i) : scalarEnd(text, i);
      if (i === -1) return false;
    }
    // A value ended: close what it ends, then a comma starts the next one.
    for (;;) {
      i = skipSpace(text, i);
      if (closers.length === 0) return i === text.length;
      const next = text.charCodeAt(i);
      const closer = closers[closers.length - 1];
      if (next === COMMA) {
        i = skipSpace(text, i + 1);
        if (closer === CLOSE_BRACE && (i = memberValueStart(text, i)) === -1) return false;
        break;
      }
      if (next !== closer) return false;
      closers.pop();
      i += 1;
    }
  }
}
