// String literals for each snippet language. Request text comes from shared
// workspaces and runs on other people's machines, so every literal must read
// back as exactly the text: nothing inside may interpolate, end the literal
// or use an escape the language lacks.

/** A lone surrogate cannot be written in UTF-8 source; it is sent as U+FFFD, so it is written as that. */
function wellFormed(text: string): string {
  return text.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD');
}

function hex(code: number, width: number): string {
  return code.toString(16).toUpperCase().padStart(width, '0');
}

type CharacterEscape = (character: string, code: number) => string | undefined;

/**
 * Writes `text` between double quotes; each character `special` matches goes
 * through `escape` (undefined keeps it). One regular-expression pass keeps a
 * megabyte body fast.
 */
function quoted(text: string, special: RegExp, escape: CharacterEscape): string {
  const body = wellFormed(text).replace(special, (character) => escape(character, character.codePointAt(0)!) ?? character);
  return `"${body}"`;
}

const jsonShortEscapes: Record<string, string> = {
  '"': '\\"',
  '\\': '\\\\',
  '\b': '\\b',
  '\f': '\\f',
  '\n': '\\n',
  '\r': '\\r',
  '\t': '\\t',
};

const isControl = (code: number) => code < 0x20 || code === 0x7f;

/** JSON string literal; also valid JavaScript (ES2019) and Python. */
export function jsonLiteral(text: string): string {
  return quoted(text, /["\\\u0000-\u001f\u007f]/g, (character, code) => jsonShortEscapes[character] ?? (isControl(code) ? `\\u${hex(code, 4)}` : undefined));
}

export const javascriptLiteral = jsonLiteral;
export const pythonLiteral = jsonLiteral;

/**
 * Java turns \uXXXX into source characters before it reads literals, so a
 * line break or quote written that way would end the literal: control
 * characters are written in octal, everything beyond ASCII as \uXXXX.
 */
export function javaLiteral(text: string): string {
  return quoted(text, /["\\\u0000-\u001f]|[^\u0000-\u007e]/gu, (character, code) => {
    const short = jsonShortEscapes[character];
    if (short) return short;
    if (isControl(code)) return `\\${code.toString(8).padStart(3, '0')}`;
    if (code > 0x7f) {
      return character.split('').map((unit) => `\\u${hex(unit.charCodeAt(0), 4)}`).join('');
    }
    return undefined;
  });
}

/** C#'s regular strings also end at U+0085, U+2028 and U+2029. */
export function csharpLiteral(text: string): string {
  return quoted(text, /["\\\u0000-\u001f\u007f\u0085\u2028\u2029]/g, (character, code) => {
    const short = jsonShortEscapes[character];
    if (short) return short;
    if (isControl(code) || code === 0x85 || code === 0x2028 || code === 0x2029) return `\\u${hex(code, 4)}`;
    return undefined;
  });
}

/** Go rejects a byte-order mark inside a file, so it is escaped with the controls. */
export function goLiteral(text: string): string {
  return quoted(text, /["\\\u0000-\u001f\u007f\ufeff]/g, (character, code) => {
    const short = jsonShortEscapes[character];
    if (short) return short;
    if (isControl(code) || code === 0xfeff) return `\\u${hex(code, 4)}`;
    return undefined;
  });
}

const phpShortEscapes: Record<string, string> = {
  '"': '\\"',
  '\\': '\\\\',
  $: '\\$',
  '\f': '\\f',
  '\n': '\\n',
  '\r': '\\r',
  '\t': '\\t',
  '\v': '\\v',
};

/** PHP interpolates "$" and knows neither \b nor \uXXXX: other controls go as two-digit \x. */
export function phpLiteral(text: string): string {
  return quoted(text, /["\\$\u0000-\u001f\u007f]/g, (character, code) => phpShortEscapes[character] ?? (isControl(code) ? `\\x${hex(code, 2)}` : undefined));
}

/** Ruby interpolates "#{…}", "#@…" and "#$…": every "#" is escaped. */
export function rubyLiteral(text: string): string {
  return quoted(text, /["\\#\u0000-\u001f\u007f]/g, (character, code) => {
    if (character === '#') return '\\#';
    return jsonShortEscapes[character] ?? (isControl(code) ? `\\u${hex(code, 4)}` : undefined);
  });
}

const swiftShortEscapes: Record<string, string> = {
  '"': '\\"',
  '\\': '\\\\',
  '\n': '\\n',
  '\r': '\\r',
  '\t': '\\t',
  '\0': '\\0',
};

/** Swift accepts only \0 \\ \t \n \r \" \' and \u{…}. */
export function swiftLiteral(text: string): string {
  return quoted(text, /["\\\u0000-\u001f\u007f]/g, (character, code) => swiftShortEscapes[character] ?? (isControl(code) ? `\\u{${hex(code, 0)}}` : undefined));
}

const kotlinShortEscapes: Record<string, string> = {
  '"': '\\"',
  '\\': '\\\\',
  $: '\\$',
  '\b': '\\b',
  '\n': '\\n',
  '\r': '\\r',
  '\t': '\\t',
};

/** Kotlin interpolates "$" and has no \f. */
export function kotlinLiteral(text: string): string {
  return quoted(text, /["\\$\u0000-\u001f\u007f]/g, (character, code) => kotlinShortEscapes[character] ?? (isControl(code) ? `\\u${hex(code, 4)}` : undefined));
}

/** Dart interpolates "$". */
export function dartLiteral(text: string): string {
  return quoted(text, /["\\$\u0000-\u001f\u007f]/g, (character, code) => {
    if (character === '$') return '\\$';
    return jsonShortEscapes[character] ?? (isControl(code) ? `\\u${hex(code, 4)}` : undefined);
  });
}

/** A POSIX shell word in single quotes; a quote inside is written '\''. */
export function shellQuote(text: string): string {
  return `'${wellFormed(text).replaceAll("'", "'\\''")}'`;
}
