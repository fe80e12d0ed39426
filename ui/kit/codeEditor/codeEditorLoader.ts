import { loader } from '@monaco-editor/react';

let configuredBaseUrl: string | null = null;

/**
 * Points the editor's loader at the app's own copy of the editor. Must run
 * before the first `CodeEditor` renders: the loader's built-in default is a
 * public CDN, and the page must never fetch from outside the application.
 */
export function configureCodeEditorLoader(baseUrl: string): void {
  const vs = baseUrl.replace(/\/+$/, '');
  if (vs === '') throw new Error('configureCodeEditorLoader: the code editor base URL is empty');
  loader.config({ paths: { vs } });
  configuredBaseUrl = vs;
}

/** The configured `vs` directory; throws when the loader was never configured. */
export function requireCodeEditorLoader(): string {
  if (configuredBaseUrl === null) {
    throw new Error('CodeEditor rendered before configureCodeEditorLoader(codeEditorBaseUrl) was called');
  }
  return configuredBaseUrl;
}
