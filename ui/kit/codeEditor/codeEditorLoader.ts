import { loader } from '@monaco-editor/react';
import { codeEditorBaseUrl } from './codeEditorBase';

let pointedAt: string | null = null;

/**
 * Points the editor's loader at the app's own copy of the editor before the
 * first `CodeEditor` renders: the loader's built-in default is a public CDN,
 * and the page must never fetch from outside the application.
 */
export function requireCodeEditorLoader(): string {
  const vs = codeEditorBaseUrl();
  if (pointedAt !== vs) {
    loader.config({ paths: { vs } });
    pointedAt = vs;
  }
  return vs;
}
