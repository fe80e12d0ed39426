/**
 * Pretty-printing of answers from outside: only text that strict JSON
 * accepts is re-laid out, so a server that sends broken JSON is seen as such
 * instead of being quietly repaired. The text's own tokens are re-spaced (no
 * parse-and-serialise round trip), so 12345678901234567890 and "\u00e9" stay
 * as sent. With `maxChars` the writing stops once the output is longer than
 * that, which keeps a cut copy of a huge answer cheap.
 */
import { layoutJsonPretty } from './jsonLayout';
import { scanStrictJson } from './strictJsonScan';

/**
 * The text pretty-printed with two-space indentation when `JSON.parse`
 * accepts it, else null (null too for a value nested too deeply to write).
 * With `maxChars`, only the first `maxChars + 1` characters of the pretty
 * text are produced (enough to tell that it is longer).
 */
export function prettyJsonStrict(text: string, maxChars = Number.POSITIVE_INFINITY): string | null {
  if (!isStrictJson(text)) return null;
  const pretty = layoutJsonPretty(text, { stopAfter: maxChars });
  if (pretty === null) return null;
  return pretty.length > maxChars ? pretty.slice(0, maxChars + 1) : pretty;
}

// The response panel and the response cache both check the same answer; a
// 10 MB scan is worth doing once.
let lastChecked: { text: string; valid: boolean } | null = null;

/** Whether `JSON.parse` accepts the text. */
export function isStrictJson(text: string): boolean {
  if (lastChecked?.text === text) return lastChecked.valid;
  const valid = scanStrictJson(text);
  lastChecked = { text, valid };
  return valid;
}
