import { useEffect, useMemo, useRef, useState } from 'react';
import { CodeEditor } from '../../kit';
import { CopyGlyph } from '../../responses';
import { useEnvironmentVariables } from '../environments/EnvironmentVariablesContext';
import { recallFilePaths } from '../filePaths/filePathMemory';
import type { EditorRequest } from '../model/types';
import { generateSnippet, snippetLanguages, type SnippetLanguageId } from './generators';
import { buildSnippetRequest } from './snippetRequest';
import './codeSnippets.css';

export const NO_SNIPPET_TEXT = '// Enter a valid URL to generate sample code for this request.';
const COPIED_MS = 2000;
const readOnlyOptions = { readOnly: true, domReadOnly: true };

export interface CodeSnippetsProps {
  request: EditorRequest;
  /** The saved request's id, to find the local files of its file fields. */
  requestId?: number;
}

/** The tab's request as code in one of eleven languages, with the enabled variables filled in. */
export function CodeSnippets({ request, requestId }: CodeSnippetsProps) {
  const variables = useEnvironmentVariables();
  const [language, setLanguage] = useState<SnippetLanguageId>('curl');
  const [copied, setCopied] = useState(false);
  const copiedTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const snippetRequest = useMemo(
    () => buildSnippetRequest({ ...request, bodyFields: recallFilePaths(requestId, request.bodyFields) }, variables),
    [request, requestId, variables],
  );
  const code = useMemo(
    () => (snippetRequest ? generateSnippet(language, snippetRequest) : NO_SNIPPET_TEXT),
    [language, snippetRequest],
  );
  const editorLanguage = snippetLanguages.find((entry) => entry.id === language)!.editorLanguage;

  useEffect(() => () => clearTimeout(copiedTimer.current), []);

  const copy = async () => {
    try {
      await navigator.clipboard.writeText(code);
    } catch {
      return;
    }
    clearTimeout(copiedTimer.current);
    setCopied(true);
    copiedTimer.current = setTimeout(() => setCopied(false), COPIED_MS);
  };

  return (
    <div className="vq-snippets">
      <div className="vq-snippets__intro">
        <p>
          Sample code for the current request (headers, auth, body, and query params). Environment placeholders stay as{' '}
          <code>{'{{name}}'}</code> where not resolved in the editor.
        </p>
        <button type="button" className="vq-snippets__copy" onClick={() => void copy()}>
          <CopyGlyph copied={copied} />
          {copied ? 'Copied' : 'Copy'}
        </button>
      </div>
      <div className="vq-snippets__languages" role="group" aria-label="Language">
        {snippetLanguages.map((entry) => (
          <button
            key={entry.id}
            type="button"
            className="vq-snippets__language"
            aria-pressed={entry.id === language}
            onClick={() => setLanguage(entry.id)}
          >
            {entry.label}
          </button>
        ))}
      </div>
      <div className="vq-snippets__code">
        <CodeEditor value={code} language={editorLanguage} height="100%" options={readOnlyOptions} />
      </div>
    </div>
  );
}
