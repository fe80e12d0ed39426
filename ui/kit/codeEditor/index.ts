export { CodeEditor, type CodeEditorProps } from './CodeEditor';
export { configureCodeEditorLoader } from './codeEditorBase';
export { editorKeyAction, type EditorKeyAction, type EditorShortcutHandlers } from './editorKeyLayer';
export { buildEditorTheme, EDITOR_THEME } from './editorTheme';
export type { MonacoNamespace, StandaloneEditor } from './monacoTypes';
export { isLargeText, largeTextOptions } from './largeText';
