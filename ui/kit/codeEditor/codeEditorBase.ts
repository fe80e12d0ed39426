// Kept apart from the editor's loader, so that the page's start names the
// editor's address without loading any of the editor's code.
let configuredBaseUrl: string | null = null;

/** Where the app's own copy of the editor lives; the entry sets it before anything renders. */
export function configureCodeEditorLoader(baseUrl: string): void {
  const vs = baseUrl.replace(/\/+$/, '');
  if (vs === '') throw new Error('configureCodeEditorLoader: the code editor base URL is empty');
  configuredBaseUrl = vs;
}

/** The configured `vs` directory; throws when it was never configured. */
export function codeEditorBaseUrl(): string {
  if (configuredBaseUrl === null) {
    throw new Error('CodeEditor rendered before configureCodeEditorLoader(codeEditorBaseUrl) was called');
  }
  return configuredBaseUrl;
}
