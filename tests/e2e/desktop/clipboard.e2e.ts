import { execFileSync } from 'node:child_process';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { ResponsesHostInput } from '../../../ui/shell/testHost/ResponsesHostPage';
import { DesktopApp } from './harness';

function answer(body: string, contentType: string): ResponsesHostInput['entry'] {
  return {
    response: { status: 200, statusText: 'OK', ok: true, timeMs: 5, sizeBytes: body.length, headers: {}, body, contentType },
    errorMessage: null,
    failedRequest: null,
    cancelled: false,
  };
}

/** The centre of the first element matching `css`, looking into open shadow roots too (the editor's menus live in one). */
function centreOf(css: string, text: string | null): { x: number; y: number } | null {
  const roots: Array<Document | ShadowRoot> = [document];
  for (const element of document.querySelectorAll('*')) if (element.shadowRoot) roots.push(element.shadowRoot);
  for (const root of roots) {
    const match = [...root.querySelectorAll<HTMLElement>(css)].find((element) => text === null || element.textContent?.trim() === text);
    if (match) {
      const box = match.getBoundingClientRect();
      if (box.width > 0) return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };
    }
  }
  return null;
}

/** The text of the response body editor's model. */
function responseEditorText(): string {
  type Editor = { getValue(): string; getContainerDomNode(): Node };
  const editors = (window as unknown as { monaco: { editor: { getEditors(): Editor[] } } }).monaco.editor.getEditors();
  const host = document.querySelector('.vq-response-code');
  return editors.find((editor) => host?.contains(editor.getContainerDomNode()))?.getValue() ?? '';
}

describe('the clipboard in the real window', () => {
  let app: DesktopApp;

  beforeAll(async () => {
    app = await DesktopApp.launch();
    await app.execute(() => {
      history.pushState({}, '', '/test-responses');
      dispatchEvent(new PopStateEvent('popstate'));
    });
    await app.waitFor(() => window.vorqResponsesHost !== undefined);
  });
  afterAll(async () => {
    await app?.quit();
  });

  async function waitForCentre(css: string, text: string | null = null): Promise<{ x: number; y: number }> {
    await app.waitFor(new Function(`return (${centreOf.toString()})(${JSON.stringify(css)}, ${JSON.stringify(text)}) !== null`) as () => boolean);
    return (await app.execute(centreOf, css, text))!;
  }

  it('pastes through the editor\u2019s context menu what another program copied, and the preview frame cannot read it', async () => {
    await app.execute((input: ResponsesHostInput) => window.vorqResponsesHost!.show(input), {
      entry: answer('typed here ', 'text/plain'),
      exampleEditing: true,
    });
    await app.waitFor(() => (document.querySelector('.vq-response-code .view-lines')?.textContent ?? '').includes('typed'));

    // Another program owns the clipboard: the engine lets the page read only
    // what the page itself copied, so this is the text it would refuse.
    const copied = `copied elsewhere ${Date.now()} é`;
    // xclip stays behind to serve the selection: its output is not waited for.
    execFileSync('xclip', ['-selection', 'clipboard'], { input: copied, stdio: ['pipe', 'ignore', 'ignore'] });
    expect(await app.invoke('plugin:clipboard|read_text')).toEqual({ ok: copied });

    // Paste from the editor's own context menu, after the text's end.
    await app.pressAt(await waitForCentre('.vq-response-code .view-lines'), 0);
    await app.pressKeys('\uE009', '\uE010');
    await app.pressAt(await waitForCentre('.vq-response-code .view-lines'), 2);
    const paste = await waitForCentre('.monaco-menu .action-label', 'Paste');
    // The menu ignores a release in its first 100 ms, so that the press which
    // opened it cannot pick an item; a timer set now runs after that guard's.
    await app.execute(() => new Promise((done) => setTimeout(done, 100)));
    await app.pressAt(paste, 0);
    await app
      .waitFor(new Function(`return (${responseEditorText.toString()})() === ${JSON.stringify(`typed here ${copied}`)}`) as () => boolean)
      .catch(async (error: Error) => {
        throw new Error(`${error.message}; the editor holds ${JSON.stringify(await app.execute(responseEditorText))}`);
      });

    // A previewed page may run its script on a click of its own, but reads nothing.
    await app.execute(() => {
      window.addEventListener('message', (event) => {
        const host = window as unknown as { frameReady?: boolean; clipboardReport?: unknown };
        if (event.data === 'ready') host.frameReady = true;
        else host.clipboardReport = event.data;
      });
    });
    const page = `<button id="read" style="position:fixed;left:0;top:0;width:240px;height:80px">read</button><script>
      document.getElementById('read').addEventListener('click', () => {
        const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vorq;
        const shell = handler
          ? Promise.resolve().then(() => handler.postMessage(JSON.stringify(['guessed', 'plugin:clipboard|read_text']) + '\\n{}')).then((text) => 'read ' + text, () => 'refused')
          : Promise.resolve('absent');
        const own = navigator.clipboard ? navigator.clipboard.readText().then((text) => 'read ' + text, (error) => 'refused ' + error.name) : Promise.resolve('absent');
        Promise.all([own, shell]).then(([page, bridge]) => parent.postMessage({ page, bridge }, '*'));
      });
      parent.postMessage('ready', '*');
    </script>`;
    await app.execute((input: ResponsesHostInput) => window.vorqResponsesHost!.show(input), { entry: answer(page, 'text/html'), exampleEditing: false });
    await app.execute(() => [...document.querySelectorAll<HTMLElement>('[role="tab"]')].find((tab) => tab.textContent === 'Preview')!.click());
    await app.waitFor(() => (window as unknown as { frameReady?: boolean }).frameReady === true);
    // The frame's button sits at its top left corner.
    const box = await app.execute(() => document.querySelector('iframe[title="Response Preview"]')!.getBoundingClientRect().toJSON() as DOMRect);
    await app.pressAt({ x: Math.round(box.left) + 40, y: Math.round(box.top) + 30 }, 0);
    await app.waitFor(() => (window as unknown as { clipboardReport?: unknown }).clipboardReport !== undefined);
    const report = await app.execute(() => (window as unknown as { clipboardReport: { page: string; bridge: string } }).clipboardReport);
    expect(report.page).toMatch(/^refused|^absent$/);
    expect(report.bridge).toBe('refused');
  });
});
