import type { editor } from 'monaco-editor';

/**
 * Above this many characters an editor leaves out what costs time in
 * proportion to the whole text on every edit or scroll (wrapping every line,
 * folding, sticky headers, section headers, link and colour detection,
 * bracket and indent guides), so that a multi-megabyte text paints, pages
 * and takes keystrokes smoothly.
 */
export const LARGE_TEXT_CHARS = 1_000_000;

export const largeTextOptions = {
  wordWrap: 'off',
  folding: false,
  stickyScroll: { enabled: false },
  minimap: { enabled: false, showRegionSectionHeaders: false, showMarkSectionHeaders: false },
  links: false,
  colorDecorators: false,
  matchBrackets: 'never',
  occurrencesHighlight: 'off',
  selectionHighlight: false,
  guides: { indentation: false, bracketPairs: false },
  bracketPairColorization: { enabled: false },
  unicodeHighlight: { ambiguousCharacters: false, invisibleCharacters: false, nonBasicASCII: false },
} as const satisfies editor.IEditorOptions;

/** Whether a text is large enough for `largeTextOptions`. */
export function isLargeText(text: { readonly length: number }): boolean {
  return text.length > LARGE_TEXT_CHARS;
}
