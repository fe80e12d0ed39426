import type { editor } from 'monaco-editor';

// The editor's own piece size: a piece of at most this many characters keeps
// its line starts in 16-bit numbers.
const PIECE_CHARS = 65535;

const CARRIAGE_RETURN = 0x0d;

function isHighSurrogate(code: number): boolean {
  return code >= 0xd800 && code <= 0xdbff;
}

/**
 * A text handed to the editor piece by piece. Made from one string, a model
 * indexes all its lines in one list that grows to a large block and is then
 * thrown away (tens of MB for a multi-megabyte answer, a peak the page's
 * allocator keeps), and keeps 32-bit line starts; made from pieces it indexes
 * each piece in a small list and keeps 16-bit ones. The pieces are slices of
 * the text, so the text is not copied; none ends inside a surrogate pair or a
 * CR LF, which the editor would otherwise glue back together with a copy.
 */
export function textSnapshot(text: string, pieceChars = PIECE_CHARS): editor.ITextSnapshot {
  let from = 0;
  return {
    read() {
      if (from >= text.length) return null;
      let end = Math.min(from + pieceChars, text.length);
      if (end < text.length && end - 1 > from) {
        const last = text.charCodeAt(end - 1);
        if (last === CARRIAGE_RETURN || isHighSurrogate(last)) end -= 1;
      }
      const piece = text.slice(from, end);
      from = end;
      return piece;
    },
  };
}
