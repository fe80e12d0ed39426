// String literals for each snippet language. Request text comes from shared
// workspaces and runs on other people's machines, so every literal must read
// back as exactly the text: nothing inside may interpolate, end the literal
// or use an escape the language lacks.
//
// Each starts from the JSON literal, which the engine writes natively (a
// megabyte body in milliseconds), and rewrites only what its language reads
// differently. The rewrites match an escaped backslash as a whole, so the
// "f" of a text's own "\f" (written "\\f") is never taken for an escape.

/** A lone surrogate cannot be written in UTF-8 source; it is sent as U+FFFD, so it is written as that. */
function wellFormed(text: string): string {
  return text.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD');
}

/**
 * JSON string literal: a double quote and a backslash escaped, characters
 * below U+0020 as \b \f \n \r \t or \u00XX. Also valid JavaScript and Python.
 */
export function jsonLiteral(text: string): string {
  return JSON.stringify(wellFormed(text));
}

export const javascriptLiteral = jsonLiteral;
export const pythonLiteral = jsonLiteral;

const hex4 = (code: number) => code.toString(16).toUpperCase().padStart(4, '0');

/**
 * Java reads \uXXXX before it reads literals; the JSON form writes line
 * breaks, quotes and backslashes with their short escapes, so its \u00XX
 * escapes only stand for other controls. Everything beyond ASCII is written
 * as \uXXXX so the file compiles under any source encoding.
 */
export function javaLiteral(text: string): string {
  return jsonLiteral(text).replace(/[^\u0000-\u007f]/g, (character) => `\\u${hex4(character.charCodeAt(0))}`);
}

/** C#'s regular strings also end at U+0085, U+2028 and U+2029. */
export function csharpLiteral(text: string): string {
  return jsonLiteral(text).replace(/[\u0085\u2028\u2029]/g, (character) => `\\u${hex4(character.charCodeAt(0))}`);
}

/** Go rejects a byte-order mark inside a file. */
export function goLiteral(text: string): string {
  return jsonLiteral(text).replaceAll('\uFEFF', '\\uFEFF');
}

/** PHP interpolates "$" and knows neither \b nor \uXXXX: those controls go as \xHH. */
export function phpLiteral(text: string): string {
  return jsonLiteral(text).replace(/(\\\\)|\\b|\\u00([0-9a-f]{2})|\$/g, (match, backslash?: string, code?: string) => {
    if (backslash) return backslash;
    if (match === '$') return '\\$';
    return match === '\\b' ? '\\x08' : `\\x${code!.toUpperCase()}`;
  });
}

/** Ruby interpolates "#{…}", "#@…" and "#$…": every "#" is escaped. */
export function rubyLiteral(text: string): string {
  return jsonLiteral(text).replaceAll('#', '\\#');
}

/** Swift accepts only \0 \\ \t \n \r \" \' and \u{…}. */
export function swiftLiteral(text: string): string {
  return jsonLiteral(text).replace(/(\\\\)|\\b|\\f|\\u([0-9a-f]{4})/g, (match, backslash?: string, code?: string) => {
    if (backslash) return backslash;
    if (match === '\\b') return '\\u{8}';
    if (match === '\\f') return '\\u{C}';
    return `\\u{${parseInt(code!, 16).toString(16).toUpperCase()}}`;
  });
}

/** Kotlin interpolates "$" and has no \f. */
export function kotlinLiteral(text: string): string {
  return jsonLiteral(text).replace(/(\\\\)|\\f|\$/g, (match, backslash?: string) => {
    if (backslash) return backslash;
    return match === '$' ? '\\$' : '\\u000C';
  });
}

/** Dart interpolates "$". */
export function dartLiteral(text: string): string {
  return jsonLiteral(text).replaceAll('$', '\\$');
}

/** A POSIX shell word in single quotes; a quote inside is written '\''. */
export function shellQuote(text: string): string {
  return `'${wellFormed(text).replaceAll("'", "'\\''")}'`;
}

/**
 * The argument of printf '%b' that writes exactly the text, NUL included: a
 * backslash doubled, NUL as \0000 (always three digits after the \0, so a
 * digit that follows is never read into it), in single quotes.
 */
export function printfArgument(text: string): string {
  return shellQuote(text.replaceAll('\\', '\\\\').replaceAll('\0', '\\0000'));
}
