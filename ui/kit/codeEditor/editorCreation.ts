import type { MonacoNamespace, StandaloneEditor } from './monacoTypes';

/**
 * Hands over the editor the component creates right after its `beforeMount`,
 * once its creation has finished (the model is set only after the editor
 * announces itself). The component's own mount call comes one render and
 * commit later, often after a frame; taken here, the key layer and the
 * caller's `onMount` are in place before the editor is first drawn.
 */
export function takeEditorOnCreation(monaco: MonacoNamespace, take: (editor: StandaloneEditor) => void): void {
  let created: StandaloneEditor | null = null;
  const listener = monaco.editor.onDidCreateEditor((editor) => {
    created ??= editor as StandaloneEditor;
  });
  queueMicrotask(() => {
    listener.dispose();
    if (created) take(created);
  });
}
