import type { editor } from 'monaco-editor';
import type { MonacoNamespace } from './monacoTypes';

/** The options every editor starts from; a caller's options override them one by one. */
export const defaultEditorOptions: editor.IStandaloneEditorConstructionOptions = {
  minimap: { enabled: false },
  scrollBeyondLastLine: false,
  fontSize: 13,
  fontFamily: "'JetBrains Mono', 'Fira Code', monospace",
  wordWrap: 'on',
  lineNumbersMinChars: 3,
  padding: { top: 12, bottom: 12 },
  copyWithSyntaxHighlighting: false,
  // Hovers and suggestions float above the surrounding panels instead of being clipped.
  fixedOverflowWidgets: true,
};

/** Lenient JSON checking: comments and trailing commas are fine, no schema is fetched. */
export function configureJsonChecking(monaco: MonacoNamespace): void {
  monaco.json.jsonDefaults.setDiagnosticsOptions({
    validate: true,
    allowComments: true,
    comments: 'ignore',
    trailingCommas: 'ignore',
    enableSchemaRequest: false,
    schemaRequest: 'ignore',
    schemas: [],
  });
}
