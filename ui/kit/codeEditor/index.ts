export { CodeEditor, type CodeEditorProps } from './CodeEditor';
export { configureCodeEditorLoader } from './codeEditorBase';
export { CODE_EDITOR_READY_MARK, CODE_EDITOR_REQUESTED_MARK } from './codeEditorLoader';
export { editorKeyAction, type EditorKeyAction, type EditorShortcutHandlers } from './editorKeyLayer';
export { buildEditorTheme, EDITOR_THEME } from './editorTheme';
export type { MonacoNamespace, StandaloneEditor } from './monacoTypes';
export { isLargeText, largeTextOptions } from './largeText';
