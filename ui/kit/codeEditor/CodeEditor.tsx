import { loader } from '@monaco-editor/react';
import type { editor as editorApi } from 'monaco-editor';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { EditorText } from '../text/piecedText';
import { useAppTheme } from '../theme/useAppTheme';
import { markCodeEditorReady, requireCodeEditorLoader } from './codeEditorLoader';
import { confineEditorBodyKeys } from './editorBodyKeys';
import { configureJsonChecking, defaultEditorOptions } from './editorDefaults';
import { installEditorKeyLayer, type EditorShortcutHandlers } from './editorKeyLayer';
import { buildEditorTheme, EDITOR_THEME } from './editorTheme';
import type { MonacoNamespace, StandaloneEditor } from './monacoTypes';
import { readClipboardThroughShell } from './shellClipboardRead';
import './codeEditor.css';

export interface CodeEditorProps {
  /** A long text may come in pieces: the model takes them as they are, never joined. */
  value: EditorText;
  language: string;
  height?: number | string;
  options?: editorApi.IStandaloneEditorConstructionOptions;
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

/**
 * The text as the model takes it: a string, or a reader of the pieces, which
 * the model reads as it does a string (and so keeps its decisions for large
 * texts made at creation).
 */
function modelSource(text: EditorText): string {
  return (typeof text === 'string' ? text : text.reader()) as string;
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

  const mergedOptions = useMemo(() => ({ ...defaultEditorOptions, ...options }), [options]);
  // Read when the editor is created, which may be long after the first render.
  const created = useRef({ language, options: mergedOptions, beforeMount, onMount });
  created.current = { language, options: mergedOptions, beforeMount, onMount };

  const takeEditor = useCallback(
    (editor: StandaloneEditor, monaco: MonacoNamespace) => {
      editorRef.current = editor;
      if (coalesceChangesRef.current) reportTypingInPauses(editor);
      else {
        // Reading the text back is a full copy of a large answer: only for someone listening.
        editor.onDidChangeModelContent(() => {
          if (applyingRef.current || !onChangeRef.current) return;
          const next = editor.getValue();
          lastValueRef.current = next;
          onChangeRef.current(next);
        });
      }
      const removeKeyLayer = installEditorKeyLayer(editor, editor.getContainerDomNode(), () => shortcutsRef.current);
      editor.onDidDispose(() => {
        removeKeyLayer();
        if (editorRef.current === editor) editorRef.current = null;
      });
      created.current.onMount?.(editor, monaco);
    },
    [reportTypingInPauses],
  );

  const containerRef = useRef<HTMLDivElement>(null);
  const [ready, setReady] = useState(false);
  // The editor is created as soon as its module has loaded, in the loader's
  // own callback: waiting for a render and its effects to pass that on
  // would hold the first editor back by a frame or more.
  useLayoutEffect(() => {
    const load = loader.init();
    let editor: StandaloneEditor | null = null;
    load
      .then((loaded) => {
        const container = containerRef.current;
        if (!container) return;
        const monaco = loaded as MonacoNamespace;
        monacoRef.current = monaco;
        configureJsonChecking(monaco);
        defineTheme(monaco);
        created.current.beforeMount?.(monaco);
        confineEditorBodyKeys();
        readClipboardThroughShell();
        // Made from the latest text, so the model holds what it shows without a second read.
        lastValueRef.current = valueRef.current;
        const model = monaco.editor.createModel(modelSource(valueRef.current), created.current.language);
        // Named at creation, the theme is in place before the editor first draws.
        editor = monaco.editor.create(container, { model, automaticLayout: true, theme: EDITOR_THEME, ...created.current.options });
        takeEditor(editor, monaco);
        markCodeEditorReady();
        setReady(true);
      })
      .catch((error: { type?: string }) => {
        if (error?.type !== 'cancelation') console.error('The code editor could not be loaded:', error);
      });
    return () => {
      if (editor === null) {
        load.cancel();
        return;
      }
      const model = editor.getModel();
      editor.dispose();
      model?.dispose();
    };
  }, [takeEditor]);

  useEffect(() => {
    editorRef.current?.updateOptions(mergedOptions);
  }, [mergedOptions]);

  useEffect(() => {
    const model = editorRef.current?.getModel();
    if (model && monacoRef.current) monacoRef.current.editor.setModelLanguage(model, language);
  }, [language]);

  return (
    <section className="vq-code-editor" style={{ height }}>
      {!ready && <div className="vq-code-editor__loading">Loading...</div>}
      <div ref={containerRef} className="vq-code-editor__view" />
    </section>
  );
}
