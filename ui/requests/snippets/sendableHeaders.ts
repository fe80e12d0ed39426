// A send refuses a header that could smuggle in another one or be cut short;
// the snippets follow the same rule, so running one never sends a request the
// app itself would refuse to send. A refused header is left out of the code
// and named in a note above it, where the reader sees it.

type Header = [name: string, value: string];

/** A header name is an HTTP token. */
const TOKEN = /^[!#$%&'*+\-.^_`|~0-9A-Za-z]+$/;

/** Tab, visible ASCII, blanks and everything beyond ASCII; never a line break, NUL or another control. */
// eslint-disable-next-line no-control-regex
const FIELD_VALUE = /^[\t\u0020-\u007e\u0080-\uffff]*$/;

export interface SendableHeaders {
  headers: Header[];
  /** One line per header left out, plain text that is safe in any line comment. */
  notes: string[];
}

// eslint-disable-next-line no-control-regex
const ASCII = /^[\u0000-\u007f]*$/;

/**
 * The headers a request can carry, and a note for each that it cannot. For
 * a client that cannot send a header value beyond ASCII (named by
 * `asciiOnlyClient`) such a value is left out too.
 */
export function sendableHeaders(headers: readonly Header[], asciiOnlyClient?: string): SendableHeaders {
  const sendable: Header[] = [];
  const notes: string[] = [];
  for (const [name, value] of headers) {
    if (!TOKEN.test(name)) {
      // The name itself is not shown: it may hold a line break that would end the comment.
      notes.push('A header was left out: its name is not a valid HTTP header name.');
    } else if (!FIELD_VALUE.test(value)) {
      notes.push(`Header ${name} was left out: its value holds a line break or another control character.`);
    } else if (asciiOnlyClient && !ASCII.test(value)) {
      notes.push(`Header ${name} was left out: ${asciiOnlyClient} sends only ASCII in header values.`);
    } else {
      sendable.push([name, value]);
    }
  }
  return { headers: sendable, notes };
}

/** Whether the text is ASCII, which every client sends byte for byte. */
export function isAscii(text: string): boolean {
  return ASCII.test(text);
}
