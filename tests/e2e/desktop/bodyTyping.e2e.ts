import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startVorqService, type VorqService } from '../../vorq-service/server.mjs';
import { DesktopApp } from './harness';

// The test build's page talks to the stand-in service at its default loopback address.
const SERVICE_PORT = 8787;

/** Clicks the first element of `css` whose text is `text`, once it exists. */
async function click(app: DesktopApp, css: string, text: string): Promise<void> {
  const matches = `[...document.querySelectorAll(${JSON.stringify(css)})].find((el) => !el.disabled && el.textContent.trim() === ${JSON.stringify(text)})`;
  await app.waitFor(new Function(`return !!${matches}`) as () => boolean);
  await app.execute(new Function(`${matches}.click()`) as () => void);
}

/** A seeded generator, so each run types the same gaps. */
function gapsFrom(seed: number, min: number, max: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return min + (state % (max - min + 1));
  };
}

/** The text of the body editor's model, as the editor holds it; null while there is none. */
function bodyEditorText(): string | null {
  type Editor = { getValue(): string; getContainerDomNode(): Node };
  const editors = (window as unknown as { monaco?: { editor: { getEditors(): Editor[] } } }).monaco?.editor.getEditors() ?? [];
  const host = document.querySelector('.vq-body__editor');
  const editor = editors.find((candidate) => host?.contains(candidate.getContainerDomNode()));
  return editor ? editor.getValue() : null;
}

describe('typing fast into the body editor in the real window', () => {
  let service: VorqService;
  let app: DesktopApp;

  beforeAll(async () => {
    service = await startVorqService({ port: SERVICE_PORT, log: () => {} });
    const { token, member } = service.createSession('09125554321');
    const workspaceId = service.store.workspaceList(member.id).workspaces[0]!.id as number;
    const project = service.store.createProject(workspaceId, { name: 'Shop' });
    const folder = service.store.createFolder(project.id, null, 'Orders');
    service.store.createRequest(folder.id, { name: 'Place order', method: 'POST', url: 'http://127.0.0.1:9/orders', body_type: 'json', body: '' });

    app = await DesktopApp.launch();
    await app.openWorkspaceAs(token, workspaceId);
    await click(app, '.vq-tree-row', 'Shop');
    await click(app, '.vq-tree-row', 'Orders');
    await app.waitFor(() => [...document.querySelectorAll('.vq-tree-row')].some((row) => row.textContent?.endsWith('Place order')));
    await app.execute(() => [...document.querySelectorAll<HTMLElement>('.vq-tree-row')].find((row) => row.textContent?.endsWith('Place order'))!.click());
    // The sub-tab's label carries a count after its name.
    await app.waitFor(() => [...document.querySelectorAll('[role="tab"]')].some((tab) => tab.textContent?.startsWith('Body')));
    await app.execute(() => [...document.querySelectorAll<HTMLElement>('[role="tab"]')].find((tab) => tab.textContent?.startsWith('Body'))!.click());
    await click(app, '.vq-body__type', 'JSON');
    await app.waitFor(() => !!document.querySelector('.vq-body__editor .monaco-editor .view-lines'));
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
