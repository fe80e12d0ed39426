import { useMemo } from 'react';
import { CodeEditor } from '../../kit';

export type ResponseCodeLanguage = 'json' | 'plaintext';

export interface ResponseCodeViewProps {
  text: string;
  language: ResponseCodeLanguage;
  /** Example editing: the text can be changed and each change is reported. */
  onEdit?(text: string): void;
}

// Above this many characters the editor leaves out what costs time in
// proportion to the whole text (wrapping every line, folding, sticky
// headers, section headers, link and colour detection), so that a
// multi-megabyte answer paints and pages smoothly.
const LARGE_TEXT_CHARS = 1_000_000;

const largeTextOptions = {
  wordWrap: 'off',
  folding: false,
  stickyScroll: { enabled: false },
  minimap: { enabled: false, showRegionSectionHeaders: false, showMarkSectionHeaders: false },
  links: false,
  colorDecorators: false,
  matchBrackets: 'never',
  occurrencesHighlight: 'off',
  selectionHighlight: false,
  renderValidationDecorations: 'off',
  guides: { indentation: false, bracketPairs: false },
  bracketPairColorization: { enabled: false },
  unicodeHighlight: { ambiguousCharacters: false, invisibleCharacters: false, nonBasicASCII: false },
} as const;

/** A response body in the code editor, read-only unless it can be edited. */
export function ResponseCodeView({ text, language, onEdit }: ResponseCodeViewProps) {
  const readOnly = onEdit === undefined;
  const large = text.length > LARGE_TEXT_CHARS;
  const options = useMemo(() => ({ readOnly, domReadOnly: readOnly, ...(large ? largeTextOptions : {}) }), [readOnly, large]);
  return (
    <div className="vq-response-code">
      <CodeEditor
        value={text}
        language={language}
        height="100%"
        options={options}
        onChange={onEdit ? (next) => onEdit(next ?? '') : undefined}
      />
    </div>
  );
}
