import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { VorqService } from '../../vorq-service/server.mjs';
import { bodyEditorText, launchOnEmptyJsonBody } from './bodyEditor';
import type { DesktopApp } from './harness';
import { startServiceForApp } from './service';

/** A seeded generator, so each run types the same gaps. */
function gapsFrom(seed: number, min: number, max: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return min + (state % (max - min + 1));
  };
}

describe('typing fast into the body editor in the real window', () => {
  let service: VorqService;
  let app: DesktopApp;

  beforeAll(async () => {
    service = await startServiceForApp();
    app = await launchOnEmptyJsonBody(service, '09125554321', 'http://127.0.0.1:9/orders');
  });
  afterAll(async () => {
    await app?.quit();
    await service?.close();
  });

  async function clickElement(css: string): Promise<void> {
    const found = await app.command<Record<string, string>>('POST', '/element', { using: 'css selector', value: css });
    await app.command('POST', `/element/${Object.values(found)[0]}/click`, {});
  }

  /** Types `text` as key presses with gaps of `gap()` ms between them. */
  async function typeKeys(text: string, gap: () => number): Promise<void> {
    const actions: Array<Record<string, unknown>> = [];
    for (const character of text) {
      actions.push({ type: 'keyDown', value: character }, { type: 'keyUp', value: character }, { type: 'pause', duration: gap() });
    }
    await app.command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
    await app.command('DELETE', '/actions');
  }

  // Typed text with quotes and brackets that the editor closes by itself and
  // that are then typed over.
  const texts = ['{"tags": ["a"]}', '{"n": 1, "s": "x"}', '{"a": {"b": [1, 2]}, "c": "d"}'];
  const rounds = 4;

  it('keeps every key typed 5\u201330 ms apart, also once the editor hands its text to the tab', async () => {
    const failures: string[] = [];
    for (let round = 0; round < rounds; round += 1) {
      for (const [index, typed] of texts.entries()) {
        await clickElement('.vq-body__editor .view-lines');
        await app.pressKeys('\uE009', 'a');
        await app.pressKeys('\uE017');
        await app.waitFor(() => (document.querySelector('.vq-body__editor .view-lines')?.textContent ?? 'x') === '');
        await typeKeys(typed, gapsFrom(round * 31 + index + 1, 5, 30));
        const typedIn = await app.execute(bodyEditorText);
        // Leaving the editor hands its text to the tab at once.
        await clickElement('input[aria-label="URL"]');
        const handedOver = await app.execute(bodyEditorText);
        if (typedIn !== typed || handedOver !== typed) failures.push(`round ${round}: typed ${typed}, editor held ${typedIn}, then ${handedOver}`);
      }
    }
    expect(failures).toEqual([]);
  });
});
