// The URL as each language's HTTP client accepts it. A URL with an unresolved
// {{name}}, or one the URL standard could not read, reaches the snippets as
// typed; the clients differ in what they take raw, so each snippet encodes
// what its own parser would refuse or rewrite, and keeps the rest readable.

/**
 * How much a language's URL parser takes raw:
 * - "lenient": everything but controls, blanks, non-ASCII, "\" and a "%"
 *   that starts no escape (curl, fetch, requests, Go, PHP, C#, Kotlin, Dart);
 * - "strict": only what RFC 3986 allows (Java's URI, Ruby's URI, Swift's URL).
 */
export type UrlParser = 'lenient' | 'strict';

/** Scheme and authority, then path, query and fragment; the authority is never encoded. */
const AUTHORITY = /^([A-Za-z][A-Za-z0-9+.-]*:\/\/[^/?#]*)([\s\S]*)$/;

/** What RFC 3986 allows raw in a path, query or fragment, besides "%" and the "#" that starts the fragment. */
const URI_CHARACTER = /^[A-Za-z0-9\-._~!$&'()*+,;=:@/?]$/;

/** Controls, blanks, non-ASCII and "\" (which the URL standard takes for "/"). */
// eslint-disable-next-line no-control-regex
const NEVER_RAW = /^[\u0000-\u0020\u007f-\uffff\\]/;

const encoder = new TextEncoder();

/** %XX for each UTF-8 byte; a lone surrogate is written as U+FFFD, as a send writes it. */
function percentEncode(character: string): string {
  return [...encoder.encode(character)].map((byte) => `%${byte.toString(16).toUpperCase().padStart(2, '0')}`).join('');
}

/** The URL with what the parser refuses percent-encoded; the same text for a URL it accepts. */
export function urlForParser(url: string, parser: UrlParser): string {
  const match = AUTHORITY.exec(url);
  const [head, rest] = match ? [match[1]!, match[2]!] : ['', url];
  let out = head;
  let inFragment = false;
  for (let i = 0; i < rest.length; ) {
    const codePoint = rest.codePointAt(i)!;
    const character = String.fromCodePoint(codePoint);
    i += character.length;
    if (character === '%') {
      out += /^[0-9A-Fa-f]{2}$/.test(rest.slice(i, i + 2)) ? '%' : '%25';
    } else if (character === '#' && !inFragment) {
      inFragment = true;
      out += '#';
    } else if (NEVER_RAW.test(character) || (parser === 'strict' && !URI_CHARACTER.test(character))) {
      out += percentEncode(character);
    } else {
      out += character;
    }
  }
  return out;
}
