/**
 * Pretty-printing of answers from outside: only text that strict JSON
 * accepts is re-laid out, so a server that sends broken JSON is seen as such
 * instead of being quietly repaired. The text's own tokens are re-spaced (no
 * parse-and-serialise round trip), so 12345678901234567890 and "\u00e9" stay
 * as sent. With `maxChars` the writing stops once the output is longer than
 * that, which keeps a cut copy of a huge answer cheap.
 */

const INDENT_CACHE: string[] = ['\n'];

function newline(depth: number): string {
  let indent = INDENT_CACHE[depth];
  if (indent === undefined) {
    indent = '\n' + '  '.repeat(depth);
    INDENT_CACHE[depth] = indent;
  }
  return indent;
}

function isJsonSpace(code: number): boolean {
  return code === 0x20 || code === 0x0a || code === 0x0d || code === 0x09;
}

/** Index just past the string literal that opens at `start`; the text is valid JSON. */
function stringEnd(text: string, start: number): number {
  let i = start + 1;
  for (;;) {
    const quote = text.indexOf('"', i);
    if (quote < 0) return text.length;
    let backslashes = 0;
    for (let j = quote - 1; j > start && text.charCodeAt(j) === 0x5c; j -= 1) backslashes += 1;
    if (backslashes % 2 === 0) return quote + 1;
    i = quote + 1;
  }
}

function isDelimiter(code: number): boolean {
  // , : [ ] { } " and JSON white space
  return (
    code === 0x2c || code === 0x3a || code === 0x5b || code === 0x5d || code === 0x7b || code === 0x7d || code === 0x22 ||
    isJsonSpace(code)
  );
}

/** Re-spaces valid JSON text with two-space indentation, stopping once more than `maxChars` are written. */
function relayout(text: string, maxChars: number): string {
  const out: string[] = [];
  let written = 0;
  let depth = 0;
  let i = 0;
  const n = text.length;
  const push = (piece: string) => {
    out.push(piece);
    written += piece.length;
  };
  // The next significant character, skipping white space.
  const peek = (from: number): number => {
    let j = from;
    while (j < n && isJsonSpace(text.charCodeAt(j))) j += 1;
    return j < n ? text.charCodeAt(j) : -1;
  };
  while (i < n && written <= maxChars) {
    const code = text.charCodeAt(i);
    if (isJsonSpace(code)) {
      i += 1;
    } else if (code === 0x22) {
      const end = stringEnd(text, i);
      push(text.slice(i, end));
      i = end;
    } else if (code === 0x7b || code === 0x5b) {
      const closer = code === 0x7b ? 0x7d : 0x5d;
      if (peek(i + 1) === closer) {
        push(code === 0x7b ? '{}' : '[]');
        i = text.indexOf(code === 0x7b ? '}' : ']', i + 1) + 1;
      } else {
        depth += 1;
        push((code === 0x7b ? '{' : '[') + newline(depth));
        i += 1;
      }
    } else if (code === 0x7d || code === 0x5d) {
      depth -= 1;
      push(newline(depth) + (code === 0x7d ? '}' : ']'));
      i += 1;
    } else if (code === 0x2c) {
      push(',' + newline(depth));
      i += 1;
    } else if (code === 0x3a) {
      push(': ');
      i += 1;
    } else {
      let end = i + 1;
      while (end < n && !isDelimiter(text.charCodeAt(end))) end += 1;
      push(text.slice(i, end));
      i = end;
    }
  }
  const result = out.join('');
  return written > maxChars ? result.slice(0, maxChars + 1) : result;
}

/**
 * The text pretty-printed with two-space indentation when `JSON.parse`
 * accepts it, else null. With `maxChars`, only the first `maxChars + 1`
 * characters of the pretty text are produced (enough to tell that it is longer).
 */
export function prettyJsonStrict(text: string, maxChars = Number.POSITIVE_INFINITY): string | null {
  return isStrictJson(text) ? relayout(text, maxChars) : null;
}

// The response panel and the response cache both check the same answer; a
// 10 MB parse is worth doing once.
let lastChecked: { text: string; valid: boolean } | null = null;

/** Whether `JSON.parse` accepts the text. */
export function isStrictJson(text: string): boolean {
  if (lastChecked?.text === text) return lastChecked.valid;
  let valid = true;
  try {
    JSON.parse(text);
  } catch {
    valid = false;
  }
  lastChecked = { text, valid };
  return valid;
}
