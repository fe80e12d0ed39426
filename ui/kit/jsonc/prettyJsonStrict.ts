/**
 * Pretty-printing of answers from outside: only text that strict JSON
 * accepts is re-laid out, so a server that sends broken JSON is seen as such
 * instead of being quietly repaired. The text's own tokens are re-spaced (no
 * parse-and-serialise round trip), so 12345678901234567890 and "\u00e9" stay
 * as sent. With `maxChars` the writing stops once the output is longer than
 * that, which keeps a cut copy of a huge answer cheap.
 */
import { PiecedText } from '../text/piecedText';
import { layoutJsonPretty, layoutJsonPrettyPieces } from './jsonLayout';
import { scanStrictJson } from './strictJsonScan';

/**
 * The text pretty-printed with two-space indentation when `JSON.parse`
 * accepts it, else null (null too for a value nested too deeply to write).
 * With `maxChars`, only the first `maxChars + 1` characters of the pretty
 * text are produced (enough to tell that it is longer). `holder`: see
 * `isStrictJson`.
 */
export function prettyJsonStrict(text: string, maxChars = Number.POSITIVE_INFINITY, holder?: object): string | null {
  if (!isStrictJson(text, holder)) return null;
  const pretty = layoutJsonPretty(text, { stopAfter: maxChars });
  if (pretty === null) return null;
  return pretty.length > maxChars ? pretty.slice(0, maxChars + 1) : pretty;
}

// Under 64 Ki characters, so the code editor indexes a piece's lines in 16 bits.
const PIECE_CHARS = 60_000;

/**
 * `prettyJsonStrict` of the whole text, in pieces: the text of a large answer
 * is never held as one string besides the answer itself.
 */
export function prettyJsonStrictPieces(text: string, holder?: object): PiecedText | null {
  if (!isStrictJson(text, holder)) return null;
  const pieces = layoutJsonPrettyPieces(text, { pieceChars: PIECE_CHARS });
  return pieces === null ? null : new PiecedText(pieces);
}

// The response panel and the response cache check the same answer; a 10 MB
// scan is worth doing once. Remembered with the object that holds the text,
// so that it goes when the answer does.
const checked = new WeakMap<object, { text: string; valid: boolean }>();

/**
 * Whether `JSON.parse` accepts the text. With `holder`, the object the text
 * belongs to (an answer), the result is remembered for that object and text.
 */
export function isStrictJson(text: string, holder?: object): boolean {
  if (holder === undefined) return scanStrictJson(text);
  const known = checked.get(holder);
  if (known?.text === text) return known.valid;
  const valid = scanStrictJson(text);
  checked.set(holder, { text, valid });
  return valid;
}
