import type * as monacoEditor from 'monaco-editor';

/** The editor namespace the loader hands over (the AMD build's global `monaco`). */
export type MonacoNamespace = typeof monacoEditor;
export type StandaloneEditor = monacoEditor.editor.IStandaloneCodeEditor;
