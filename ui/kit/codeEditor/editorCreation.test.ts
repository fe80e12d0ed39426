import { describe, expect, it, vi } from 'vitest';
import { takeEditorOnCreation } from './editorCreation';
import type { MonacoNamespace, StandaloneEditor } from './monacoTypes';

function fakeNamespace() {
  const listeners = new Set<(editor: unknown) => void>();
  const namespace = {
    editor: {
      onDidCreateEditor: (listener: (editor: unknown) => void) => {
        listeners.add(listener);
        return { dispose: () => listeners.delete(listener) };
      },
    },
  } as unknown as MonacoNamespace;
  const create = (name: string) => {
    const editor = { name } as unknown as StandaloneEditor;
    for (const listener of [...listeners]) listener(editor);
    return editor;
  };
  return { namespace, create, listeners };
}

describe('takeEditorOnCreation', () => {
  it('hands each caller the editor created right after it asked, once the creating task is done', async () => {
    const { namespace, create, listeners } = fakeNamespace();
    const takeFirst = vi.fn();
    const takeSecond = vi.fn();
    // Two editors created in one task, each right after its own request, as
    // the component's effects do for two editors on one page.
    takeEditorOnCreation(namespace, takeFirst);
    const first = create('first');
    takeEditorOnCreation(namespace, takeSecond);
    const second = create('second');
    expect(takeFirst).not.toHaveBeenCalled();

    await Promise.resolve();
    expect(takeFirst.mock.calls).toEqual([[first]]);
    expect(takeSecond.mock.calls).toEqual([[second]]);
    expect(listeners.size).toBe(0);
  });

  it('hands over nothing, and stops listening, when no editor was created', async () => {
    const { namespace, create, listeners } = fakeNamespace();
    const take = vi.fn();
    takeEditorOnCreation(namespace, take);
    await Promise.resolve();
    create('later');
    expect(take).not.toHaveBeenCalled();
    expect(listeners.size).toBe(0);
  });
});
