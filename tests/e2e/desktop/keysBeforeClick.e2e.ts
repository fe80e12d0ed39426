import { execFileSync } from 'node:child_process';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { VorqService } from '../../vorq-service/server.mjs';
import { bodyEditorText, launchOnEmptyJsonBody } from './bodyEditor';
import type { DesktopApp } from './harness';
import { startServiceForApp } from './service';

const URL = 'http://127.0.0.1:9/orders';

const xdotool = (...args: string[]) => execFileSync('xdotool', args);

/** Empties the body editor and gives it the focus; answers where a real pointer finds it and the URL field. */
function prepareRound(): { editor: { x: number; y: number }; url: { x: number; y: number }; urlWord: { x: number; y: number } } {
  type Editor = { setValue(text: string): void; focus(): void; getContainerDomNode(): Node };
  const editors = (window as unknown as { monaco: { editor: { getEditors(): Editor[] } } }).monaco.editor.getEditors();
  const editor = editors.find((candidate) => document.querySelector('.vq-body__editor')!.contains(candidate.getContainerDomNode()))!;
  editor.setValue('');
  editor.focus();
  const state = window as unknown as { typedCharacters: number; countingKeys?: boolean };
  state.typedCharacters = 0;
  if (!state.countingKeys) {
    state.countingKeys = true;
    window.addEventListener('keydown', (event) => {
      if (event.key.length === 1) state.typedCharacters += 1;
    }, true);
  }
  const centre = (css: string) => {
    const rect = document.querySelector(css)!.getBoundingClientRect();
    return { x: Math.round(rect.left + Math.min(60, rect.width / 2)), y: Math.round(rect.top + rect.height / 2) };
  };
  // The middle of the word "orders" in the URL field, measured in the field's own font.
  const field = document.querySelector<HTMLInputElement>('input[aria-label="URL"]')!;
  const style = getComputedStyle(field);
  const measure = document.createElement('canvas').getContext('2d')!;
  measure.font = style.font;
  const before = field.value.slice(0, field.value.indexOf('orders') + 3);
  const box = field.getBoundingClientRect();
  const urlWord = { x: Math.round(box.left + parseFloat(style.paddingLeft) + parseFloat(style.borderLeftWidth) + measure.measureText(before).width - field.scrollLeft), y: Math.round(box.top + box.height / 2) };
  return { editor: centre('.vq-body__editor .view-lines'), url: centre('input[aria-label="URL"]'), urlWord };
}

describe('real keys typed fast into the body editor, then a click elsewhere', () => {
  let service: VorqService;
  let app: DesktopApp;

  beforeAll(async () => {
    service = await startServiceForApp();
    app = await launchOnEmptyJsonBody(service, '09125554322', URL);
  });
  afterAll(async () => {
    await app?.quit();
    await service?.close();
  });

  // Quotes and brackets the editor closes by itself and that are typed over.
  const texts = ['{"a": {"b": [1, 2]}, "c": "d"}', '{"tags": ["a"], "n": 1}'];

  it('keeps every key in the editor, and the keys typed after the click in the clicked field', async () => {
    const failures: string[] = [];
    let url = URL;
    for (const typed of texts) {
      const where = await app.execute(prepareRound);
      // The pointer rests on the editor, so the keys go to the window.
      xdotool('mousemove', String(where.editor.x), String(where.editor.y));
      xdotool('type', '--delay', '5', typed);
      xdotool('mousemove', String(where.url.x), String(where.url.y), 'click', '1');
      xdotool('key', 'End');
      xdotool('type', '--delay', '5', '/v2');
      url += '/v2';
      // Every key has come, wherever it went, and the click too.
      await app.waitFor(new Function(`return window.typedCharacters === ${typed.length + 3} && document.activeElement?.getAttribute('aria-label') === 'URL'`) as () => boolean);
      const body = await app.execute(bodyEditorText);
      const shown = await app.execute(() => document.querySelector<HTMLInputElement>('input[aria-label="URL"]')!.value);
      if (body !== typed || shown !== url) failures.push(`typed ${typed}, a click, then /v2: the editor held ${body}, the URL ${shown}`);
    }
    expect(failures).toEqual([]);
  });

  it('keeps a double click made right after the typing a double click', async () => {
    const typed = '{"n": [1, 2], "s": "x"}';
    const where = await app.execute(prepareRound);
    const url = await app.execute(() => document.querySelector<HTMLInputElement>('input[aria-label="URL"]')!.value);
    xdotool('mousemove', String(where.editor.x), String(where.editor.y));
    xdotool('type', '--delay', '5', typed);
    xdotool('mousemove', String(where.urlWord.x), String(where.urlWord.y), 'click', '--repeat', '2', '--delay', '60', '1');
    xdotool('type', '--delay', '5', 'items');
    await app.waitFor(new Function(`return window.typedCharacters === ${typed.length + 5} && document.activeElement?.getAttribute('aria-label') === 'URL'`) as () => boolean);
    expect(await app.execute(bodyEditorText)).toBe(typed);
    // The word alone was selected, and replaced.
    expect(await app.execute(() => document.querySelector<HTMLInputElement>('input[aria-label="URL"]')!.value)).toBe(url.replace('orders', 'items'));
  });
});
