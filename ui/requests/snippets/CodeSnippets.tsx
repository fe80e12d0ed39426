import { useEffect, useMemo, useRef, useState } from 'react';
import { CodeEditor } from '../../kit';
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

function CopyIcon({ copied }: { copied: boolean }) {
  return (
    <svg width={14} height={14} viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth={2} strokeLinecap="round" strokeLinejoin="round" aria-hidden="true">
      {copied ? (
        <path d="M20 6 9 17l-5-5" />
      ) : (
        <>
          <rect x="9" y="9" width="13" height="13" rx="2" />
          <path d="M5 15H4a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2h9a2 2 0 0 1 2 2v1" />
        </>
      )}
    </svg>
  );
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
          <CopyIcon copied={copied} />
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
