import { isEnterKey, isPrimaryModifier } from '../shortcuts/shortcuts';
import type { StandaloneEditor } from './monacoTypes';

/** Actions a caller may supply; they are read when a key is pressed, so they may change between renders. */
export interface EditorShortcutHandlers {
  onFormat?: () => void;
  onSend?: () => void;
}

export type EditorKeyAction =
  | { kind: 'focusFind' }
  | { kind: 'command'; id: string }
  | { kind: 'format' }
  | { kind: 'send' };

type KeyInput = Pick<KeyboardEvent, 'code' | 'ctrlKey' | 'metaKey' | 'shiftKey' | 'altKey'>;

const FIND_PARTS = '.find-widget, .monaco-findInput, .monaco-editor-overlaymessage';

const commandsWithMod: Record<string, string> = {
  KeyZ: 'undo',
  KeyY: 'redo',
  KeyA: 'editor.action.selectAll',
  KeyF: 'actions.find',
  KeyH: 'editor.action.startFindReplaceAction',
  KeyP: 'editor.action.quickCommand',
  KeyD: 'editor.action.addSelectionToNextFindMatch',
  KeyG: 'editor.action.gotoLine',
  Slash: 'editor.action.commentLine',
  Space: 'editor.action.triggerSuggest',
};

/**
 * What the editor's key layer does with a key, or null to leave it to the
 * editor and the page. Keys are matched by physical code; Mod is Cmd on Apple
 * systems and Ctrl elsewhere. Mod+S and every key not listed stay with the page.
 */
export function editorKeyAction(event: KeyInput, inFindWidget: boolean, handlers: EditorShortcutHandlers): EditorKeyAction | null {
  const mod = isPrimaryModifier(event);
  if (mod && event.code === 'KeyF' && !event.shiftKey && !event.altKey) return { kind: 'focusFind' };
  if (inFindWidget) return null;
  if (event.shiftKey && event.altKey && event.code === 'KeyF' && !event.ctrlKey && !event.metaKey) return { kind: 'format' };
  if (event.code === 'F1' && !event.ctrlKey && !event.metaKey && !event.shiftKey && !event.altKey) {
    return { kind: 'command', id: 'editor.action.quickCommand' };
  }
  if (!mod) return null;
  if (isEnterKey(event) && !event.shiftKey && !event.altKey) return handlers.onSend ? { kind: 'send' } : null;
  if (event.shiftKey && !event.altKey && event.code === 'KeyZ') return { kind: 'command', id: 'redo' };
  if (event.shiftKey && !event.altKey && event.code === 'KeyP') return { kind: 'command', id: 'editor.action.quickCommand' };
  if (event.shiftKey || event.altKey) return null;
  const id = commandsWithMod[event.code];
  return id ? { kind: 'command', id } : null;
}

const COMMAND_SOURCE = 'vq-shortcuts';

function findInput(container: HTMLElement): HTMLTextAreaElement | HTMLInputElement | null {
  const widget = container.querySelector<HTMLElement>('.find-widget.visible');
  return widget?.querySelector<HTMLTextAreaElement | HTMLInputElement>('.monaco-findInput textarea, .monaco-findInput input') ?? null;
}

function focusFind(editor: StandaloneEditor, container: HTMLElement): void {
  const visible = findInput(container);
  if (visible) {
    visible.focus();
    visible.select();
    return;
  }
  editor.trigger(COMMAND_SOURCE, 'actions.find', null);
  requestAnimationFrame(() => {
    const input = findInput(container);
    input?.focus();
    input?.select();
  });
}

/**
 * Installs the key layer for one editor: a capture-phase listener on the
 * window that acts only on keys whose target lies inside this editor (its
 * find widget included), so two editors on a page each keep their own find
 * widget and the page's shortcuts do not see the keys handled here.
 * Returns the function that removes it.
 */
export function installEditorKeyLayer(
  editor: StandaloneEditor,
  container: HTMLElement,
  handlers: () => EditorShortcutHandlers,
): () => void {
  const onKeyDown = (event: KeyboardEvent) => {
    const target = event.target;
    if (!(target instanceof Node) || !container.contains(target)) return;
    const inFindWidget = target instanceof Element && target.closest(FIND_PARTS) !== null;
    const current = handlers();
    const action = editorKeyAction(event, inFindWidget, current);
    if (!action) return;
    event.preventDefault();
    event.stopPropagation();
    event.stopImmediatePropagation();
    switch (action.kind) {
      case 'focusFind':
        focusFind(editor, container);
        break;
      case 'format':
        if (current.onFormat) current.onFormat();
        else editor.trigger(COMMAND_SOURCE, 'editor.action.formatDocument', null);
        break;
      case 'send':
        current.onSend?.();
        break;
      case 'command':
        editor.trigger(COMMAND_SOURCE, action.id, null);
        break;
    }
  };
  window.addEventListener('keydown', onKeyDown, true);
  return () => window.removeEventListener('keydown', onKeyDown, true);
}
