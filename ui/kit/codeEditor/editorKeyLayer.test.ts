import { describe, expect, it, vi } from 'vitest';
import { editorKeyAction, installEditorKeyLayer } from './editorKeyLayer';
import type { StandaloneEditor } from './monacoTypes';

type Mods = Partial<Record<'ctrlKey' | 'metaKey' | 'shiftKey' | 'altKey', boolean>>;
const key = (code: string, mods: Mods = {}) => ({ code, ctrlKey: false, metaKey: false, shiftKey: false, altKey: false, ...mods });
const send = () => {};

describe('editorKeyAction', () => {
  it.each([
    ['Mod+F focuses find', key('KeyF', { ctrlKey: true }), false, {}, { kind: 'focusFind' }],
    ['Mod+F inside the find widget still focuses find', key('KeyF', { ctrlKey: true }), true, {}, { kind: 'focusFind' }],
    ['Mod+Z inside the find widget is left alone', key('KeyZ', { ctrlKey: true }), true, {}, null],
    ['Shift+Alt+F formats', key('KeyF', { shiftKey: true, altKey: true }), false, {}, { kind: 'format' }],
    ['Ctrl+Shift+Alt+F is not format', key('KeyF', { shiftKey: true, altKey: true, ctrlKey: true }), false, {}, null],
    ['F1 opens the command palette', key('F1'), false, {}, { kind: 'command', id: 'editor.action.quickCommand' }],
    ['a plain letter is left alone', key('KeyA'), false, {}, null],
    ['Mod+Enter sends with a send handler', key('Enter', { ctrlKey: true }), false, { onSend: send }, { kind: 'send' }],
    ['Mod+Numpad Enter sends too', key('NumpadEnter', { ctrlKey: true }), false, { onSend: send }, { kind: 'send' }],
    ['Mod+Enter without a send handler is left to the editor', key('Enter', { ctrlKey: true }), false, {}, null],
    ['Mod+Shift+Z redoes', key('KeyZ', { ctrlKey: true, shiftKey: true }), false, {}, { kind: 'command', id: 'redo' }],
    ['Mod+Shift+P opens the palette', key('KeyP', { ctrlKey: true, shiftKey: true }), false, {}, { kind: 'command', id: 'editor.action.quickCommand' }],
    ['Mod+Shift+K is left alone', key('KeyK', { ctrlKey: true, shiftKey: true }), false, {}, null],
    ['Mod+Alt+Z is left alone', key('KeyZ', { ctrlKey: true, altKey: true }), false, {}, null],
    ['Mod+Z undoes', key('KeyZ', { ctrlKey: true }), false, {}, { kind: 'command', id: 'undo' }],
    ['Mod+Y redoes', key('KeyY', { ctrlKey: true }), false, {}, { kind: 'command', id: 'redo' }],
    ['Mod+H replaces', key('KeyH', { ctrlKey: true }), false, {}, { kind: 'command', id: 'editor.action.startFindReplaceAction' }],
    ['Mod+/ comments', key('Slash', { ctrlKey: true }), false, {}, { kind: 'command', id: 'editor.action.commentLine' }],
    ['Mod+Space suggests', key('Space', { ctrlKey: true }), false, {}, { kind: 'command', id: 'editor.action.triggerSuggest' }],
    ['Mod+S stays with the page', key('KeyS', { ctrlKey: true }), false, { onSend: send }, null],
    ['Meta is not the primary modifier off Apple systems', key('KeyZ', { metaKey: true }), false, {}, null],
  ])('%s', (_name, event, inFind, handlers, expected) => {
    expect(editorKeyAction(event, inFind, handlers)).toEqual(expected);
  });
});

describe('installEditorKeyLayer', () => {
  function setUp() {
    const container = document.createElement('div');
    const textarea = document.createElement('textarea');
    container.append(textarea);
    const outside = document.createElement('input');
    document.body.append(container, outside);
    const trigger = vi.fn();
    const editor = { trigger } as unknown as StandaloneEditor;
    const onSend = vi.fn();
    const remove = installEditorKeyLayer(editor, container, () => ({ onSend }));
    const press = (target: HTMLElement, code: string, mods: Mods = {}) => {
      const event = new KeyboardEvent('keydown', { code, bubbles: true, cancelable: true, ...mods });
      target.dispatchEvent(event);
      return event;
    };
    return { container, textarea, outside, trigger, onSend, remove, press };
  }

  it('acts only on keys inside its own editor and hides them from the page', () => {
    const { textarea, outside, trigger, onSend, remove, press } = setUp();
    const pageListener = vi.fn();
    window.addEventListener('keydown', pageListener);
    const inside = press(textarea, 'KeyZ', { ctrlKey: true });
    expect(trigger).toHaveBeenCalledWith('vq-shortcuts', 'undo', null);
    expect(inside.defaultPrevented).toBe(true);
    press(textarea, 'Enter', { ctrlKey: true });
    expect(onSend).toHaveBeenCalledTimes(1);
    expect(pageListener).not.toHaveBeenCalled();

    const elsewhere = press(outside, 'KeyZ', { ctrlKey: true });
    expect(elsewhere.defaultPrevented).toBe(false);
    expect(trigger).toHaveBeenCalledTimes(1);
    expect(pageListener).toHaveBeenCalledTimes(1);

    press(textarea, 'KeyS', { ctrlKey: true });
    expect(pageListener).toHaveBeenCalledTimes(2);
    remove();
    press(textarea, 'KeyZ', { ctrlKey: true });
    expect(trigger).toHaveBeenCalledTimes(1);
    window.removeEventListener('keydown', pageListener);
  });
});
