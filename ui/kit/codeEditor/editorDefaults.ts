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

const lenientJsonChecking = {
  validate: true,
  allowComments: true,
  comments: 'ignore',
  trailingCommas: 'ignore',
  enableSchemaRequest: false,
  schemaRequest: 'ignore',
  schemas: [],
} as const;

/**
 * Lenient JSON checking: comments and trailing commas are fine, no schema is
 * fetched. Setting the options restarts the JSON worker and checks every
 * open JSON text again, so options that already hold these values are left
 * as they are.
 */
export function configureJsonChecking(monaco: MonacoNamespace): void {
  const defaults = monaco.json.jsonDefaults;
  if (JSON.stringify(defaults.diagnosticsOptions) === JSON.stringify(lenientJsonChecking)) return;
  defaults.setDiagnosticsOptions({ ...lenientJsonChecking, schemas: [] });
}
