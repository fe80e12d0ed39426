import { createServer, type Server } from 'node:http';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { ResponsesHostInput } from '../../../ui/shell/testHost/ResponsesHostPage';
import { REPO_ROOT, buildPage, launchBrowser, serveDirectory, type BrowserSession, type BuiltPage, type StaticServer } from './harness';

/** A loopback server that records every request a previewed page might make. */
interface Target {
  url: string;
  hits: string[];
  close(): Promise<void>;
}

async function startTarget(): Promise<Target> {
  const hits: string[] = [];
  const server: Server = createServer((request, response) => {
    hits.push(request.url ?? '');
    response.writeHead(200, { 'Content-Type': 'text/plain' }).end('x');
  });
  server.on('upgrade', (request, socket) => {
    hits.push(request.url ?? '');
    socket.destroy();
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return {
    url: `http://127.0.0.1:${port}`,
    hits,
    close: () => new Promise((done) => server.close(() => done())),
  };
}

let built: BuiltPage;
let server: StaticServer;
let target: Target;
let session: BrowserSession;

beforeAll(async () => {
  process.env.VITE_TEST_PAGES = 'true';
  built = await buildPage(join(REPO_ROOT, 'ui'));
  server = await serveDirectory(built.dir);
  target = await startTarget();
});

afterAll(async () => {
  await target?.close();
  await server?.close();
  built?.dispose();
});

beforeEach(async () => {
  target.hits.length = 0;
  session = await launchBrowser();
});

afterEach(async () => {
  await session.close();
});

async function openHost(): Promise<Page> {
  const page = session.page;
  await page.goto(new URL('test-responses', server.url).href);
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

/**
 * A page that tries every road off the machine it can take, then reports what
 * it could reach of the app and navigates itself away.
 */
function hostilePage(target: string): string {
  return `<!DOCTYPE html><html><head><title>hostile</title>
<link rel="stylesheet" href="${target}/link.css">
<style>@import url(${target}/import.css); body { background: url(${target}/background.png); }
@font-face { font-family: away; src: url(${target}/font.woff2); } p { font-family: away; }</style>
<script src="${target}/script.js"></script>
</head><body><p>Preview text</p>
<img src="${target}/image.png"><iframe src="${target}/frame"></iframe><video src="${target}/video"></video>
<form id="form" action="${target}/form" method="post"><input name="a" value="1"></form>
<img id="inline" src="data:image/gif;base64,R0lGODlhAQABAAAAACH5BAEKAAEALAAAAAABAAEAAAICTAEAOw==">
<script>
fetch('${target}/fetch').catch(() => {});
try { navigator.sendBeacon('${target}/beacon', 'x'); } catch (error) {}
try { new WebSocket('${target.replace('http', 'ws')}/socket'); } catch (error) {}
try { const request = new XMLHttpRequest(); request.open('GET', '${target}/xhr'); request.send(); } catch (error) {}
new Image().src = '${target}/image-object.png';
try { document.getElementById('form').submit(); } catch (error) {}
try { window.open('${target}/popup'); } catch (error) {}
const reach = (read) => { try { return read() === undefined ? 'nothing' : 'open'; } catch (error) { return 'denied'; } };
const inline = document.getElementById('inline');
inline.decode().catch(() => {}).finally(() => {
  parent.postMessage({
    ran: true,
    origin: location.origin,
    storage: reach(() => localStorage.length),
    cookie: reach(() => document.cookie.length),
    parentWindow: reach(() => parent.document.title),
    bridge: reach(() => window.__VORQ_INTERNALS__ ?? window.webkit?.messageHandlers),
    inlineImage: inline.naturalWidth,
    textColour: getComputedStyle(document.body).color,
  }, '*');
  location.href = '${target}/navigate';
});
</script></body></html>`;
}

describe('response preview', () => {
  it('runs the answer\u2019s inline script in an origin of its own and lets nothing reach a server', async () => {
    await session.page.emulateMedia({ colorScheme: 'dark' });
    const page = await openHost();
    await page.evaluate(() => {
      window.addEventListener('message', (event) => {
        (window as unknown as { previewReport?: unknown }).previewReport = event.data;
      });
    });
    await show(page, { entry: { response: response(hostilePage(target.url)), errorMessage: null, failedRequest: null, cancelled: false } });
    await page.getByRole('tab', { name: 'Preview' }).click();

    const frame = page.getByTitle('Response Preview');
    expect(await frame.getAttribute('sandbox')).toBe('allow-scripts');
    await page.waitForFunction(() => (window as unknown as { previewReport?: unknown }).previewReport !== undefined);
    const report = await page.evaluate(() => (window as unknown as { previewReport: unknown }).previewReport);
    expect(report).toEqual({
      ran: true,
      origin: 'null',
      storage: 'denied',
      cookie: 'denied',
      parentWindow: 'denied',
      bridge: 'nothing',
      inlineImage: 1,
      textColour: 'rgb(225, 225, 230)',
    });

    // The frame's last act, navigating itself away, ends on the browser's error page: the app page's own policy refuses it.
    const previewFrameUrl = () => page.frames().find((frame) => frame !== page.mainFrame())?.url();
    await expect.poll(previewFrameUrl).toMatch(/^chrome-error:/);
    // A request of our own goes after everything the frame could have sent.
    await fetch(`${target.url}/sentinel`);
    expect(target.hits).toEqual(['/sentinel']);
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
