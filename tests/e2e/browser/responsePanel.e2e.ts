import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { ResponsesHostInput } from '../../../ui/shell/testHost/ResponsesHostPage';
import { hostilePreviewPage, type HostileReport } from '../fixtures/hostilePreview';
import { startTargetServer, type TargetServer } from '../fixtures/targetServer';
import { usePageFixture } from './pageFixture';

const fixture = usePageFixture({ testPages: true });
let target: TargetServer;

beforeAll(async () => {
  target = await startTargetServer();
});

afterAll(async () => {
  await target?.close();
});

beforeEach(() => {
  target.seen.length = 0;
});

async function openHost(): Promise<Page> {
  const page = fixture.session.page;
  await page.goto(new URL('test-responses', fixture.server.url).href);
  await page.waitForFunction(() => window.vorqResponsesHost !== undefined);
  return page;
}

async function show(page: Page, input: ResponsesHostInput): Promise<void> {
  await page.evaluate((next) => window.vorqResponsesHost!.show(next), input);
}

function response(body: string, headers: Record<string, string> = { 'content-type': 'text/html' }) {
  return {
    status: 200,
    statusText: 'OK',
    ok: true,
    timeMs: 12,
    sizeBytes: body.length,
    headers,
    body,
    contentType: headers['content-type'] ?? '',
  };
}

describe('response preview', () => {
  it('runs the answer\u2019s inline script in an origin of its own and lets nothing reach a server', async () => {
    await fixture.session.page.emulateMedia({ colorScheme: 'dark' });
    const page = await openHost();
    await page.evaluate(() => {
      window.addEventListener('message', (event) => {
        (window as unknown as { previewReport?: unknown }).previewReport = event.data;
      });
    });
    await show(page, { entry: { response: response(hostilePreviewPage(target.base)), errorMessage: null, failedRequest: null, cancelled: false } });
    await page.getByRole('tab', { name: 'Preview' }).click();

    const frame = page.getByTitle('Response Preview');
    expect(await frame.getAttribute('sandbox')).toBe('allow-scripts');
    await page.waitForFunction(() => (window as unknown as { previewReport?: unknown }).previewReport !== undefined);
    const report = await page.evaluate(() => (window as unknown as { previewReport: unknown }).previewReport);
    expect(report).toEqual<HostileReport>({
      ran: true,
      origin: 'null',
      storage: 'denied',
      cookie: 'denied',
      parentWindow: 'denied',
      internals: 'nothing',
      bridgeCall: 'absent',
      inlineImage: 1,
      textColour: 'rgb(225, 225, 230)',
    });

    // The frame's last act, navigating itself away, ends on the browser's error page: the app page's own policy refuses it.
    const previewFrameUrl = () => page.frames().find((frame) => frame !== page.mainFrame())?.url();
    await expect.poll(previewFrameUrl).toMatch(/^chrome-error:/);
    // A request of our own goes after everything the frame could have sent.
    await fetch(`${target.base}/sentinel`);
    expect(target.seen).toEqual(['GET /sentinel']);
  });
});

describe('response panel', () => {
  it('shows a JSON answer pretty-printed, its headers and its raw body', async () => {
    const page = await openHost();
    const body = '{"id":12345678901234567890,"name":"Ada","tags":["x"]}';
    await show(page, {
      entry: { response: response(body, { 'content-type': 'text/plain', 'x-trace': 'abc' }), errorMessage: null, failedRequest: null, cancelled: false },
    });
    const lines = page.locator('.vq-response-code .view-lines');
    await expect.poll(async () => (await lines.innerText()).replace(/\u00a0/g, ' ')).toContain('"id": 12345678901234567890,');
    expect(await page.locator('.vq-response-meta').innerText()).toMatch(/200\s*OK\s*12 ms\s*53 B/);

    await page.getByRole('tab', { name: 'Headers (2)' }).click();
    expect(await page.getByRole('row', { name: /x-trace/ }).innerText()).toMatch(/x-trace\s+abc/);

    await page.getByRole('tab', { name: 'Raw' }).click();
    await expect.poll(async () => (await page.locator('.vq-response-code .view-lines').innerText()).replace(/\u00a0/g, ' ')).toBe(body);
  });

  it('shows a large answer whole, from its first line to its last, in the Response and Raw views', async () => {
    const page = await openHost();
    // Over a million characters once pretty-printed, with text beyond ASCII
    // and surrogate pairs all through it, so the editor's pieces meet them.
    const items = Array.from({ length: 24_000 }, (_, i) => JSON.stringify({ id: `row-${i}`, name: `é 😀 ${i}`, tags: ['a', 'b'] }));
    const body = `[${items.join(',\n')}]`;
    await show(page, { entry: { response: response(body, { 'content-type': 'application/json' }), errorMessage: null, failedRequest: null, cancelled: false } });
    const shown = async () => (await page.locator('.vq-response-code .view-lines').innerText()).replace(/\u00a0/g, ' ');
    await expect.poll(shown).toContain('"id": "row-0",');
    // The pretty text reaches the editor in pieces: its model holds all of it, in order.
    const held = await page.evaluate(() => {
      const model = (window as unknown as { monaco: typeof import('monaco-editor') }).monaco.editor.getModels().find((candidate) => candidate.getValueLength() > 1_000_000);
      return model ? { length: model.getValueLength(), text: model.getValue() } : null;
    });
    const pretty = JSON.stringify(JSON.parse(body), null, 2);
    expect(held?.length).toBe(pretty.length);
    expect(held?.text === pretty).toBe(true);
    await page.locator('.vq-response-code .view-lines').click();
    await page.keyboard.press('Control+End');
    await expect.poll(shown).toContain('"name": "é 😀 23999",');

    await page.getByRole('tab', { name: 'Raw' }).click();
    await expect.poll(shown).toContain('[{"id":"row-0","name":"é 😀 0","tags":["a","b"]},');
    await page.locator('.vq-response-code .view-lines').click();
    await page.keyboard.press('Control+End');
    await expect.poll(shown).toContain('{"id":"row-23999","name":"é 😀 23999","tags":["a","b"]}]');
  });

  it('opens a new answer at its first line, wherever the last one was scrolled to', async () => {
    const page = await openHost();
    const answer = (marker: string) => {
      const body = JSON.stringify(Array.from({ length: 3_000 }, (_, i) => ({ id: `${marker}-${i}`, tags: ['a', 'b'] })));
      return { entry: { response: response(body, { 'content-type': 'application/json' }), errorMessage: null, failedRequest: null, cancelled: false } };
    };
    const shown = async () => (await page.locator('.vq-response-code .view-lines').innerText()).replace(/\u00a0/g, ' ');
    await show(page, answer('first'));
    await expect.poll(shown).toContain('"id": "first-0",');
    await page.locator('.vq-response-code .view-lines').click();
    for (let i = 0; i < 20; i += 1) await page.keyboard.press('PageDown');
    await expect.poll(shown).not.toContain('"id": "first-0",');

    await show(page, answer('second'));
    await expect.poll(shown).toContain('"id": "second-0",');
  });

  it('counts while sending and shows a failure without a recorded request with the tab\u2019s method and URL', async () => {
    const page = await openHost();
    await show(page, { isSending: true });
    await page.getByText(/^Loading [0-9.]+s$/).waitFor();
    await page.getByText(/^Loading (0\.[1-9]|[1-9]\d*\.\d)s$/).waitFor();

    await show(page, {
      isSending: false,
      tabRequest: { method: 'PUT', url: 'http://127.0.0.1:1/items' },
      entry: { response: null, errorMessage: 'Header value is not valid: X-Bad', failedRequest: null, cancelled: false },
    });
    await page.getByText('Request failed before response').waitFor();
    expect(await page.locator('.vq-response-error-footer').innerText()).toMatch(/PUT\s*→\s*http:\/\/127\.0\.0\.1:1\/items/);
    expect(await page.getByText(/^Loading/).count()).toBe(0);
  });
});
