import { useMemo } from 'react';
import { CodeEditor, isLargeText, largeTextOptions, type EditorText } from '../../kit';

export type ResponseCodeLanguage = 'json' | 'plaintext';

export interface ResponseCodeViewProps {
  text: EditorText;
  language: ResponseCodeLanguage;
  /** Example editing: the text can be changed and each change is reported. */
  onEdit?(text: string): void;
}

// An answer is shown, not checked: a large one carries no error marks either.
const largeAnswerOptions = { ...largeTextOptions, renderValidationDecorations: 'off' } as const;

/** A response body in the code editor, read-only unless it can be edited. */
export function ResponseCodeView({ text, language, onEdit }: ResponseCodeViewProps) {
  const readOnly = onEdit === undefined;
  const large = isLargeText(text);
  const options = useMemo(() => ({ readOnly, domReadOnly: readOnly, ...(large ? largeAnswerOptions : {}) }), [readOnly, large]);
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
