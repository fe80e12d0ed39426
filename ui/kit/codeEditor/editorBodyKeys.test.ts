import { afterEach, describe, expect, it, vi } from 'vitest';
import { confineEditorBodyKeys } from './editorBodyKeys';

function press(target: Element) {
  target.dispatchEvent(new KeyboardEvent('keydown', { key: 'a', bubbles: true }));
}

afterEach(() => {
  document.body.replaceChildren();
});

describe('confineEditorBodyKeys', () => {
  it("lets the keydown listeners added to <body> while the first editor is created hear only the editor's keys", async () => {
    document.body.innerHTML = '<input id="plain"><div class="monaco-editor"><textarea id="editor"></textarea></div><div class="context-view monaco-component"><span id="menu"></span></div>';
    const plain = document.getElementById('plain')!;
    const editor = document.getElementById('editor')!;
    const menu = document.getElementById('menu')!;

    confineEditorBodyKeys();
    const hostKeys = vi.fn();
    const hostObject = { handleEvent: vi.fn() };
    const hostClicks = vi.fn();
    document.body.addEventListener('keydown', hostKeys);
    document.body.addEventListener('keydown', hostObject);
    document.body.addEventListener('click', hostClicks);
    await Promise.resolve();
    const pageKeys = vi.fn();
    document.body.addEventListener('keydown', pageKeys);

    press(plain);
    plain.click();
    expect(hostKeys).not.toHaveBeenCalled();
    expect(hostObject.handleEvent).not.toHaveBeenCalled();
    expect(hostClicks).toHaveBeenCalledTimes(1);
    expect(pageKeys).toHaveBeenCalledTimes(1);

    press(editor);
    press(menu);
    expect(hostKeys).toHaveBeenCalledTimes(2);
    expect(hostKeys.mock.calls[0]![0].target).toBe(editor);
    expect(hostObject.handleEvent).toHaveBeenCalledTimes(2);
    expect(pageKeys).toHaveBeenCalledTimes(3);

    // Removed with the function it was added with, the wrapped listener goes.
    document.body.removeEventListener('keydown', hostKeys);
    document.body.removeEventListener('keydown', pageKeys);
    press(editor);
    expect(hostKeys).toHaveBeenCalledTimes(2);
    expect(hostObject.handleEvent).toHaveBeenCalledTimes(3);
    expect(pageKeys).toHaveBeenCalledTimes(3);

    // Only the first editor's creation is confined.
    confineEditorBodyKeys();
    const laterKeys = vi.fn();
    document.body.addEventListener('keydown', laterKeys);
    press(plain);
    expect(laterKeys).toHaveBeenCalledTimes(1);
    document.body.removeEventListener('keydown', laterKeys);
  });
});
