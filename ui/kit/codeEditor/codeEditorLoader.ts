import { loader } from '@monaco-editor/react';
import { codeEditorBaseUrl } from './codeEditorBase';
import { preloadFirstEditor } from './codeEditorPreload';

let pointedAt: string | null = null;

/**
 * Points the editor's loader at the app's own copy of the editor before the
 * first `CodeEditor` renders: the loader's built-in default is a public CDN,
 * and the page must never fetch from outside the application. The first
 * call is the editor's first use: its files are asked for from here on.
 */
export function requireCodeEditorLoader(): string {
  const vs = codeEditorBaseUrl();
  if (pointedAt !== vs) {
    loader.config({ paths: { vs } });
    if (pointedAt === null) preloadFirstEditor(vs);
    pointedAt = vs;
  }
  return vs;
}
