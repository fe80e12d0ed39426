import { useEffect, useMemo, useRef } from 'react';
import { CodeEditor, isLargeText, largeTextOptions, type EditorText, type StandaloneEditor } from '../../kit';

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
  const editorRef = useRef<StandaloneEditor | null>(null);
  // A new answer is read from its start: the editor would keep the last
  // answer's scroll offset and open the new one somewhere in its middle.
  // (The editor has taken the text by now: its own effect runs first.)
  useEffect(() => {
    if (readOnly) editorRef.current?.setScrollPosition({ scrollTop: 0, scrollLeft: 0 });
  }, [text, readOnly]);
  return (
    <div className="vq-response-code">
      <CodeEditor
        value={text}
        language={language}
        height="100%"
        options={options}
        onMount={(editor) => {
          editorRef.current = editor;
        }}
        onChange={onEdit ? (next) => onEdit(next ?? '') : undefined}
      />
    </div>
  );
}
