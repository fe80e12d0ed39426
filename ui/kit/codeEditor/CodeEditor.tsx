import Editor, { type EditorProps } from '@monaco-editor/react';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef } from 'react';
import type { EditorText } from '../text/piecedText';
import { useAppTheme } from '../theme/useAppTheme';
import { requireCodeEditorLoader } from './codeEditorLoader';
import { confineEditorBodyKeys } from './editorBodyKeys';
import { configureJsonChecking, defaultEditorOptions } from './editorDefaults';
import { takeEditorOnCreation } from './editorCreation';
import { installEditorKeyLayer, type EditorShortcutHandlers } from './editorKeyLayer';
import { buildEditorTheme, EDITOR_THEME } from './editorTheme';
import type { MonacoNamespace, StandaloneEditor } from './monacoTypes';

export interface CodeEditorProps
  extends Omit<EditorProps, 'value' | 'defaultValue' | 'onChange' | 'beforeMount' | 'onMount' | 'theme' | 'options'> {
  /** A long text may come in pieces: the model takes them as they are, never joined. */
  value: EditorText;
  language: string;
  height?: EditorProps['height'];
  options?: EditorProps['options'];
  onChange?: (value: string | undefined) => void;
  /**
   * Report typing once it pauses instead of after every edit, so a large
   * text is not read back whole on every keystroke. Pending typing is also
   * reported at once when anything else may read the text: a key pressed with
   * Ctrl, Meta or Alt (before the page's shortcuts see the chord), the editor
   * losing the focus, a new `value` handed in, and unmounting.
   */
  coalesceChanges?: boolean;
  beforeMount?: (monaco: MonacoNamespace) => void;
  onMount?: (editor: StandaloneEditor, monaco: MonacoNamespace) => void;
  editorShortcuts?: EditorShortcutHandlers;
}

function monacoReadOnlyOption(monaco: MonacoNamespace | null) {
  // The option's id is an enum member of the loaded namespace.
  return monaco!.editor.EditorOption.readOnly;
}

/** The text as the model's `setValue` takes it: a string, or a reader of the pieces. */
function modelSource(text: EditorText): string | { read(): string | null } {
  return typeof text === 'string' ? text : text.reader();
}

// Long enough to span the gaps between keystrokes of steady typing.
const TYPING_PAUSE_MS = 300;

// What `vq-editor` was last defined with: defining the theme in use again
// rebuilds the editor's whole stylesheet and restyles the page, which each
// further editor would otherwise pay for the same colours.
let definedTheme: { monaco: MonacoNamespace; data: string } | null = null;

function defineTheme(monaco: MonacoNamespace): void {
  const theme = buildEditorTheme();
  const data = JSON.stringify(theme);
  if (definedTheme?.monaco === monaco && definedTheme.data === data) return;
  monaco.editor.defineTheme(EDITOR_THEME, theme);
  definedTheme = { monaco, data };
}

/**
 * Every multi-line text of the app: one look (`vq-editor`, rebuilt when the
 * light or dark theme changes), one set of default options, lenient JSON
 * checking and a key layer for the app's send and format actions. The editor
 * itself is loaded on first use from the app's own assets.
 */
export function CodeEditor({
  value,
  language,
  height,
  options,
  onChange,
  coalesceChanges = false,
  beforeMount,
  onMount,
  editorShortcuts,
  ...rest
}: CodeEditorProps) {
  requireCodeEditorLoader();
  const { resolvedTheme } = useAppTheme();
  const editorRef = useRef<StandaloneEditor | null>(null);
  const monacoRef = useRef<MonacoNamespace | null>(null);
  const shortcutsRef = useRef<EditorShortcutHandlers>({});
  shortcutsRef.current = editorShortcuts ?? {};
  // The last text handed in or typed: a new `value` equal to it leaves the
  // editor alone, so the cursor and the editor's own undo stay.
  const lastValueRef = useRef(value);
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;

  const valueRef = useRef(value);
  valueRef.current = value;
  // Set while a new `value` is written into the editor, so it is not echoed back.
  const applyingRef = useRef(false);

  const applyValue = useCallback((editor: StandaloneEditor, next: EditorText) => {
    lastValueRef.current = next;
    const model = editor.getModel();
    // The length first: reading a large model back is a full copy.
    if (!model || (model.getValueLength() === next.length && model.getValue() === String(next))) return;
    applyingRef.current = true;
    try {
      if (editor.getOption(monacoReadOnlyOption(monacoRef.current))) model.setValue(modelSource(next));
      else {
        editor.pushUndoStop();
        editor.executeEdits('vq-value', [{ range: model.getFullModelRange(), text: String(next), forceMoveMarkers: true }]);
        editor.pushUndoStop();
      }
    } finally {
      applyingRef.current = false;
    }
  }, []);

  // Typing not reported yet (with `coalesceChanges`): the timer that reports it.
  const pendingRef = useRef<ReturnType<typeof setTimeout> | null>(null);

  const reportPending = useCallback(() => {
    if (pendingRef.current === null) return;
    clearTimeout(pendingRef.current);
    pendingRef.current = null;
    const model = editorRef.current?.getModel();
    if (!model || model.isDisposed()) return;
    const next = model.getValue();
    lastValueRef.current = next;
    onChangeRef.current?.(next);
  }, []);

  useEffect(() => {
    const editor = editorRef.current;
    if (!editor || value === lastValueRef.current) return;
    if (pendingRef.current !== null) {
      // The member's typing is newer than the text handed in: report it, so
      // the caller hands that back instead of it being overwritten.
      reportPending();
      return;
    }
    applyValue(editor, value);
  }, [value, applyValue, reportPending]);

  // Before the editor and its model go.
  useLayoutEffect(() => reportPending, [reportPending]);

  const firstTheme = useRef(true);
  useEffect(() => {
    if (firstTheme.current) {
      firstTheme.current = false;
      return;
    }
    // Two frames later the document's custom properties hold the new theme.
    let second = 0;
    const first = requestAnimationFrame(() => {
      second = requestAnimationFrame(() => {
        const monaco = monacoRef.current;
        if (!monaco) return;
        defineTheme(monaco);
        monaco.editor.setTheme(EDITOR_THEME);
      });
    });
    return () => {
      cancelAnimationFrame(first);
      cancelAnimationFrame(second);
    };
  }, [resolvedTheme]);


  const coalesceChangesRef = useRef(coalesceChanges);

  const reportTypingInPauses = useCallback(
    (editor: StandaloneEditor) => {
      editor.onDidChangeModelContent(() => {
        if (applyingRef.current) return;
        if (pendingRef.current !== null) clearTimeout(pendingRef.current);
        pendingRef.current = setTimeout(reportPending, TYPING_PAUSE_MS);
        // An edit made from outside (a button's rewrite) is no typing to wait out.
        if (!editor.hasTextFocus()) reportPending();
      });
      editor.onKeyDown((event) => {
        if (event.ctrlKey || event.metaKey || event.altKey) reportPending();
      });
      editor.onDidBlurEditorText(reportPending);
    },
    [reportPending],
  );

  const handleMount = useCallback(
    (editor: StandaloneEditor, monaco: unknown) => {
      // Taken once: as soon as it is created, and again by the component's own mount.
      if (editorRef.current === editor) return;
      editorRef.current = editor;
      // The model was made from the first text handed in; reading a large
      // model back only to compare it with that same text costs seconds.
      // (Had the model not taken a pieced text's reader, its length differs
      // and the pieces are handed over here.)
      const unchanged = valueRef.current === lastValueRef.current && editor.getModel()?.getValueLength() === valueRef.current.length;
      if (!unchanged) applyValue(editor, valueRef.current);
      if (coalesceChangesRef.current) reportTypingInPauses(editor);
      const container = editor.getContainerDomNode();
      const removeKeyLayer = installEditorKeyLayer(editor, container, () => shortcutsRef.current);
      editor.onDidDispose(() => {
        removeKeyLayer();
        if (editorRef.current === editor) editorRef.current = null;
      });
      onMount?.(editor, monaco as MonacoNamespace);
    },
    [onMount, applyValue, reportTypingInPauses],
  );
  const handleMountRef = useRef(handleMount);
  handleMountRef.current = handleMount;

  const handleBeforeMount = useCallback(
    (monaco: unknown) => {
      const namespace = monaco as MonacoNamespace;
      monacoRef.current = namespace;
      configureJsonChecking(namespace);
      defineTheme(namespace);
      beforeMount?.(namespace);
      confineEditorBodyKeys();
      takeEditorOnCreation(namespace, (editor) => handleMountRef.current(editor, namespace));
    },
    [beforeMount],
  );

  const handleChange = useCallback((next: string | undefined) => {
    if (applyingRef.current) return;
    lastValueRef.current = next ?? '';
    onChangeRef.current?.(next);
  }, []);

  const mergedOptions = useMemo(() => ({ ...defaultEditorOptions, ...options }), [options]);

  return (
    <Editor
      {...rest}
      // Monaco makes its model from a reader of pieces as it does from a
      // string (`createModel` passes the value on to the model, which reads
      // either), which keeps its decisions for large texts made at creation.
      defaultValue={modelSource(value) as string}
      language={language}
      height={height}
      theme={EDITOR_THEME}
      options={mergedOptions}
      beforeMount={handleBeforeMount}
      onMount={handleMount as EditorProps['onMount']}
      // Subscribed, the component reads the whole text back after every change
      // (a full copy of a large answer), so only when someone listens.
      onChange={coalesceChangesRef.current || onChange === undefined ? undefined : handleChange}
    />
  );
}
