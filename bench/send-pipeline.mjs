// Send pipeline in the real window (test build, its send test page): with the
// response-display store full (50 entries of 48 KB), the time from pressing
// Send to a 10 MB JSON answer on screen, then 20 keystrokes in the URL field
// (time to the next painted frame, and back-end commands sent meanwhile),
// then switches between two tabs with cached answers.
//
// usage: xvfb-run -a node bench/send-pipeline.mjs [path/to/vorq]
import { readdirSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { join, resolve } from 'node:path';
import { launchWindow, sleep } from './support/desktopWindow.mjs';

const binary = resolve(process.argv[2] ?? 'build/test/vorq');

function bigJson() {
  const items = Array.from({ length: 150_000 }, (_, i) => ({ id: i, name: `item ${i}`, tags: ['a', 'b'], price: i * 1.25 }));
  return JSON.stringify({ items });
}

/** The response-display store files under a home directory. */
function storeFiles(dir) {
  const found = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) found.push(...storeFiles(path));
    else if (entry.name.endsWith('response_display.json')) found.push(path);
  }
  return found;
}

const big = bigJson();
const target = createServer((request, response) => {
  response.setHeader('Content-Type', 'application/json');
  response.end(request.url.startsWith('/big') ? big : JSON.stringify({ url: request.url }));
});
await new Promise((done) => target.listen(0, '127.0.0.1', done));
const targetBase = `http://127.0.0.1:${target.address().port}`;

const app = await launchWindow(binary);
const { home, run } = app;

async function waitFor(fn, timeoutMs = 30_000) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    try {
      if (await run(fn)) return;
    } catch {
      // page loading
    }
    await sleep(100);
  }
  throw new Error(`timed out: ${fn}`);
}

const openPage = (url) =>
  run((to) => {
    history.pushState({}, '', to);
    dispatchEvent(new PopStateEvent('popstate'));
  }, url);
const pageUrl = `/__test/send?target=${encodeURIComponent(targetBase)}`;

try {
  // Fill the back end's store with 50 entries of 48 KB, then load the page again so the cache starts full.
  await run(async () => {
    const body = 'x'.repeat(48000);
    for (let i = 0; i < 50; i += 1) {
      const entry = { response: { status: 200, statusText: 'OK', ok: true, timeMs: 1, sizeBytes: 48000, headers: {}, body, contentType: 'text/plain' }, errorMessage: null, failedRequest: null, cancelled: false };
      await window.__VORQ_INTERNALS__.invoke('set_response_display_cmd', JSON.stringify({ key: `bench:${i}`, entry }));
    }
  });
  await run(() => location.reload());
  await sleep(500);
  await waitFor(() => document.readyState === 'complete' && !!document.getElementById('root'));
  await openPage(pageUrl);
  await waitFor(() => !!document.querySelector('[data-open="Echo"]'));

  // The same answer through the bridge alone: the back end's send plus the transfer into the page.
  const rawBridgeMs = await run(async (url) => {
    const started = performance.now();
    const raw = await window.__VORQ_INTERNALS__.invoke(
      'send_http_request',
      JSON.stringify({ requestId: 'bench-raw', method: 'GET', url, headers: {}, useSystemProxy: false, logRequest: false }),
    );
    JSON.parse(raw);
    return performance.now() - started;
  }, `${targetBase}/big`);

  await run(() => [...document.querySelectorAll('[data-open="Echo"]')][0].click());
  await run(() => [...document.querySelectorAll('button')].find((b) => b.textContent === 'Send').click());
  await waitFor(() => document.querySelector('[data-testid="status"]')?.textContent === '200');

  await run(() => [...document.querySelectorAll('[data-open="Big"]')][0].click());
  await waitFor(() => !!document.querySelector('input[aria-label="URL"]'));
  const shown = await run(
    () =>
      new Promise((done) => {
        const started = performance.now();
        [...document.querySelectorAll('button')].find((b) => b.textContent === 'Send').click();
        const check = () => {
          if (document.querySelector('[data-testid="status"]')?.textContent === '200') {
            const rendered = performance.now() - started;
            requestAnimationFrame(() => done({ rendered, painted: performance.now() - started }));
          } else setTimeout(check, 1);
        };
        check();
      }),
  );
  const shownMs = shown.painted;

  // Every store command rewrites the store file, so its modification time tells whether one was sent.
  const storeStamp = () => storeFiles(home).map((file) => statSync(file).mtimeMs).join(',');
  await sleep(500);
  const stampBefore = storeStamp();
  const typing = await run(async () => {
    const input = document.querySelector('input[aria-label="URL"]');
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    const samples = [];
    const frames = [];
    for (let i = 0; i < 20; i += 1) {
      await new Promise((frame) => requestAnimationFrame(() => frame()));
      const started = performance.now();
      setter.call(input, `${input.value}${i % 10}`);
      input.dispatchEvent(new Event('input', { bubbles: true }));
      // The keystroke's own work: the event, React's render and commit, and its effects.
      await new Promise((later) => setTimeout(later, 0));
      samples.push(performance.now() - started);
      await new Promise((frame) => requestAnimationFrame(() => frame()));
      frames.push(performance.now() - started);
    }
    await new Promise((later) => setTimeout(later, 300));
    return { samples, frames };
  });

  const keystrokeCommands = storeStamp() === stampBefore ? 0 : 1;
  const switches = await run(async () => {
    const tabNamed = (name) => [...document.querySelectorAll('[role="tab"]')].find((el) => el.textContent.includes(name));
    const body = () => document.querySelector('[data-testid="body"]')?.textContent ?? '';
    const samples = [];
    for (let i = 0; i < 10; i += 1) {
      const [name, expected] = i % 2 === 0 ? ['Echo', '"url"'] : ['Big', '"items"'];
      await new Promise((frame) => requestAnimationFrame(() => frame()));
      const started = performance.now();
      tabNamed(name).click();
      await new Promise((done) => {
        const check = () => (body().includes(expected) ? done() : setTimeout(check, 0));
        check();
      });
      samples.push(performance.now() - started);
    }
    return samples;
  });

  const sorted = [...typing.samples].sort((a, b) => a - b);
  const p95 = sorted[Math.ceil(sorted.length * 0.95) - 1];
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  console.log(`store filled: 50 entries x 48000 characters`);
  console.log(`10 MB JSON answer (${(big.length / 1e6).toFixed(1)} MB): Send -> shown ${shownMs.toFixed(0)} ms (budget 1000 ms); in the page's state after ${shown.rendered.toFixed(0)} ms; the same answer through the bridge alone: ${rawBridgeMs.toFixed(0)} ms`);
  const framesSorted = [...typing.frames].sort((a, b) => a - b);
  console.log(`20 URL keystrokes, page work per key: p95 ${p95.toFixed(1)} ms, median ${median(typing.samples).toFixed(1)} ms, max ${sorted.at(-1).toFixed(1)} ms (budget p95 16 ms); to the next frame: p95 ${framesSorted[Math.ceil(framesSorted.length * 0.95) - 1].toFixed(1)} ms`);
  if (storeFiles(home).length === 0) throw new Error('the response-display store file was not found');
  console.log(`response-display store writes during the keystrokes: ${keystrokeCommands ? 'yes' : 'none'} (budget: none)`);
  console.log(`tab switch between two cached answers (click -> new body in the page): median ${median(switches).toFixed(1)} ms, max ${Math.max(...switches).toFixed(1)} ms (budget 50 ms)`);
} finally {
  await app.quit();
  target.close();
}
