import type * as monacoEditor from 'monaco-editor';

/**
 * The editor namespace the loader hands over (the app's editor module, also
 * the global `monaco`): the editor API and the JSON language service. The
 * module carries no TypeScript, CSS or HTML language service.
 */
export type MonacoNamespace = Omit<typeof monacoEditor, 'typescript' | 'css' | 'html'>;
export type StandaloneEditor = monacoEditor.editor.IStandaloneCodeEditor;
