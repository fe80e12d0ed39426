import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  deleteKeyLabel,
  isCopyShortcut,
  isDeleteShortcut,
  isEditableOrDialogTarget,
  isEditableTarget,
  isInDialogOrCodeEditor,
  isRedoShortcut,
  isSaveShortcut,
  isSendShortcut,
  isUndoShortcut,
  joinShortcutKeys,
  modifierKeyLabel,
} from './shortcuts';

const LINUX = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15';
const MAC = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15';

function onPlatform(userAgent: string) {
  vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue(userAgent);
}

type Mods = { ctrl?: boolean; meta?: boolean; shift?: boolean; alt?: boolean };
function key(code: string, mods: Mods = {}) {
  return {
    code,
    ctrlKey: mods.ctrl ?? false,
    metaKey: mods.meta ?? false,
    shiftKey: mods.shift ?? false,
    altKey: mods.alt ?? false,
  };
}

afterEach(() => vi.restoreAllMocks());

describe('shortcut predicates', () => {
  it.each([
    ['Linux Ctrl+S saves', LINUX, isSaveShortcut, key('KeyS', { ctrl: true }), true],
    ['Linux Ctrl+Alt+S still saves', LINUX, isSaveShortcut, key('KeyS', { ctrl: true, alt: true }), true],
    ['Linux Ctrl+Shift+S does not save', LINUX, isSaveShortcut, key('KeyS', { ctrl: true, shift: true }), false],
    ['Linux Meta+S does not save', LINUX, isSaveShortcut, key('KeyS', { meta: true }), false],
    ['Apple Cmd+S saves', MAC, isSaveShortcut, key('KeyS', { meta: true }), true],
    ['Apple Ctrl+S does not save', MAC, isSaveShortcut, key('KeyS', { ctrl: true }), false],
    ['Ctrl+Z undoes', LINUX, isUndoShortcut, key('KeyZ', { ctrl: true }), true],
    ['Ctrl+Shift+Z is not undo', LINUX, isUndoShortcut, key('KeyZ', { ctrl: true, shift: true }), false],
    ['Ctrl+Shift+Z redoes', LINUX, isRedoShortcut, key('KeyZ', { ctrl: true, shift: true }), true],
    ['Ctrl+Alt+Shift+Z does not redo', LINUX, isRedoShortcut, key('KeyZ', { ctrl: true, shift: true, alt: true }), false],
    ['Ctrl+Y redoes (the German Z key)', LINUX, isRedoShortcut, key('KeyY', { ctrl: true }), true],
    ['German Z key is not undo', LINUX, isUndoShortcut, key('KeyY', { ctrl: true }), false],
    ['Ctrl+Shift+Y does not redo', LINUX, isRedoShortcut, key('KeyY', { ctrl: true, shift: true }), false],
    ['Ctrl+Enter sends', LINUX, isSendShortcut, key('Enter', { ctrl: true }), true],
    ['Ctrl+NumpadEnter sends', LINUX, isSendShortcut, key('NumpadEnter', { ctrl: true }), true],
    ['Ctrl+Shift+Enter does not send', LINUX, isSendShortcut, key('Enter', { ctrl: true, shift: true }), false],
    ['Ctrl+Alt+Enter does not send', LINUX, isSendShortcut, key('Enter', { ctrl: true, alt: true }), false],
    ['Enter alone does not send', LINUX, isSendShortcut, key('Enter'), false],
    ['Ctrl+C copies', LINUX, isCopyShortcut, key('KeyC', { ctrl: true }), true],
    ['Ctrl+Shift+C does not copy', LINUX, isCopyShortcut, key('KeyC', { ctrl: true, shift: true }), false],
    ['Delete deletes', LINUX, isDeleteShortcut, key('Delete'), true],
    ['Backspace alone is not delete on Linux', LINUX, isDeleteShortcut, key('Backspace'), false],
    ['Backspace alone is not delete on Apple', MAC, isDeleteShortcut, key('Backspace'), false],
    ['Cmd+Backspace deletes on Apple', MAC, isDeleteShortcut, key('Backspace', { meta: true }), true],
    ['Cmd+Ctrl+Backspace does not delete', MAC, isDeleteShortcut, key('Backspace', { meta: true, ctrl: true }), false],
    ['Meta+Backspace is not delete on Linux', LINUX, isDeleteShortcut, key('Backspace', { meta: true }), false],
  ])('%s', (_name, userAgent, predicate, event, expected) => {
    onPlatform(userAgent);
    expect(predicate(event)).toBe(expected);
  });
});

describe('labels', () => {
  it('names the keys per platform', () => {
    onPlatform(LINUX);
    expect([modifierKeyLabel(), deleteKeyLabel()]).toEqual(['Ctrl', 'Del']);
    expect(joinShortcutKeys([modifierKeyLabel(), 'D'])).toBe('Ctrl+D');
    onPlatform(MAC);
    expect([modifierKeyLabel(), deleteKeyLabel()]).toEqual(['⌘', '⌘+⌫']);
  });

  it('prefers the reported platform over the user agent', () => {
    onPlatform(LINUX);
    Object.defineProperty(navigator, 'userAgentData', { value: { platform: 'macOS' }, configurable: true });
    try {
      expect(modifierKeyLabel()).toBe('⌘');
    } finally {
      Reflect.deleteProperty(navigator, 'userAgentData');
    }
  });
});

describe('target predicates', () => {
  document.body.innerHTML = `
    <input id="input" />
    <textarea id="textarea"></textarea>
    <select id="select"></select>
    <div contenteditable="true"><span id="in-editable">x</span></div>
    <div role="textbox"><span id="in-textbox">x</span></div>
    <div class="monaco-editor"><span id="in-monaco">x</span></div>
    <div role="dialog"><button id="in-dialog">x</button></div>
    <p id="plain">x</p>
    <svg><circle id="svg-circle"></circle></svg>`;
  const el = (id: string) => document.getElementById(id);

  it.each([
    ['input', true, false, true],
    ['textarea', true, false, true],
    ['select', true, false, true],
    ['in-editable', true, false, true],
    ['in-textbox', true, false, true],
    ['in-monaco', true, true, true],
    ['in-dialog', false, true, true],
    ['plain', false, false, false],
    ['svg-circle', false, false, false],
  ])('%s: editable %s, dialog or editor %s, editable or dialog %s', (id, editable, dialogOrEditor, either) => {
    expect(isEditableTarget(el(id))).toBe(editable);
    expect(isInDialogOrCodeEditor(el(id))).toBe(dialogOrEditor);
    expect(isEditableOrDialogTarget(el(id))).toBe(either);
  });

  it('treats the document as neither', () => {
    expect(isEditableTarget(document)).toBe(false);
    expect(isEditableOrDialogTarget(document)).toBe(false);
  });
});
