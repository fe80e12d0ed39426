// Send pipeline in the real window (test build, its send test page): with the
// response-display store full (50 entries of 48 KB), the time from pressing
// Send to a 10 MB JSON answer on screen, then 20 keystrokes in the URL field
// (time to the next painted frame, and back-end commands sent meanwhile),
// then switches between two tabs with cached answers.
//
// usage: xvfb-run -a node bench/send-pipeline.mjs [path/to/vorq]
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { createServer as createNetServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const binary = resolve(process.argv[2] ?? 'build/test/vorq');
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

function bigJson() {
  const items = Array.from({ length: 130_000 }, (_, i) => ({ id: i, name: `item ${i}`, tags: ['a', 'b'], price: i * 1.25 }));
  return JSON.stringify({ items });
}

async function freePort() {
  return new Promise((done) => {
    const server = createNetServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

const big = bigJson();
const target = createServer((request, response) => {
  response.setHeader('Content-Type', 'application/json');
  response.end(request.url.startsWith('/big') ? big : JSON.stringify({ url: request.url }));
});
await new Promise((done) => target.listen(0, '127.0.0.1', done));
const targetBase = `http://127.0.0.1:${target.address().port}`;

const home = mkdtempSync(join(tmpdir(), 'vorq-bench-send-'));
const port = await freePort();
const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
  stdio: 'ignore',
  env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, '.local/share'), XDG_CONFIG_HOME: join(home, '.config'), GSETTINGS_BACKEND: 'memory' },
});
const base = `http://127.0.0.1:${port}`;
for (let i = 0; ; i++) {
  try {
    if ((await fetch(`${base}/status`)).ok) break;
  } catch {
    // not yet listening
  }
  if (i > 100) throw new Error('WebKitWebDriver did not start');
  await sleep(100);
}
const created = await (
  await fetch(`${base}/session`, {
    method: 'POST',
    body: JSON.stringify({ capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } } }),
  })
).json();
const session = `${base}/session/${created.value.sessionId}`;

async function run(fn, ...args) {
  const response = await fetch(`${session}/execute/async`, {
    method: 'POST',
    body: JSON.stringify({
      script: `const done = arguments[arguments.length - 1];
        Promise.resolve((${fn.toString()}).apply(null, Array.from(arguments).slice(0, -1)))
          .then((value) => done({ value }), (error) => done({ thrown: String(error && error.message || error) }));`,
      args,
    }),
  });
  const { value } = await response.json();
  if (value?.thrown) throw new Error(value.thrown);
  return value?.value;
}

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
  await waitFor(() => document.readyState === 'complete' && !!window.__VORQ_INTERNALS__);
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

  // Count the back-end commands the page sends from now on.
  await run(() => {
    const bridge = window.__VORQ_INTERNALS__;
    const original = bridge.invoke.bind(bridge);
    window.__benchCommands = [];
    bridge.invoke = (cmd, payload) => {
      window.__benchCommands.push(cmd);
      return original(cmd, payload);
    };
  });

  await run(() => [...document.querySelectorAll('[data-open="Echo"]')][0].click());
  await run(() => [...document.querySelectorAll('button')].find((b) => b.textContent === 'Send').click());
  await waitFor(() => document.querySelector('[data-testid="status"]')?.textContent === '200');

  await run(() => [...document.querySelectorAll('[data-open="Big"]')][0].click());
  await waitFor(() => !!document.querySelector('input[aria-label="URL"]'));
  const shownMs = await run(
    () =>
      new Promise((done) => {
        const started = performance.now();
        [...document.querySelectorAll('button')].find((b) => b.textContent === 'Send').click();
        const check = () => {
          if (document.querySelector('[data-testid="status"]')?.textContent === '200') {
            requestAnimationFrame(() => done(performance.now() - started));
          } else requestAnimationFrame(check);
        };
        check();
      }),
  );

  const typing = await run(async () => {
    const input = document.querySelector('input[aria-label="URL"]');
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    const before = window.__benchCommands.length;
    const samples = [];
    for (let i = 0; i < 20; i += 1) {
      const started = performance.now();
      setter.call(input, `${input.value}${i % 10}`);
      input.dispatchEvent(new Event('input', { bubbles: true }));
      await new Promise((frame) => requestAnimationFrame(() => frame()));
      samples.push(performance.now() - started);
    }
    await new Promise((later) => setTimeout(later, 300));
    return { samples, commands: window.__benchCommands.slice(before) };
  });

  const switches = await run(async () => {
    const tabNamed = (name) => [...document.querySelectorAll('[role="tab"]')].find((el) => el.textContent.includes(name));
    const body = () => document.querySelector('[data-testid="body"]')?.textContent ?? '';
    const samples = [];
    for (let i = 0; i < 10; i += 1) {
      const [name, expected] = i % 2 === 0 ? ['Echo', '"url"'] : ['Big', '"items"'];
      const started = performance.now();
      tabNamed(name).click();
      await new Promise((done) => {
        const check = () => (body().includes(expected) ? requestAnimationFrame(() => done()) : requestAnimationFrame(check));
        check();
      });
      samples.push(performance.now() - started);
    }
    return samples;
  });

  const sorted = [...typing.samples].sort((a, b) => a - b);
  const p95 = sorted[Math.ceil(sorted.length * 0.95) - 1];
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const keystrokeCommands = typing.commands.filter((cmd) => !cmd.startsWith('plugin:event'));
  console.log(`store filled: 50 entries x 48000 characters`);
  console.log(`10 MB JSON answer (${(big.length / 1e6).toFixed(1)} MB): Send -> shown ${shownMs.toFixed(0)} ms (budget 1000 ms)`);
  console.log(`20 URL keystrokes -> next frame: p95 ${p95.toFixed(1)} ms, median ${median(typing.samples).toFixed(1)} ms, max ${sorted.at(-1).toFixed(1)} ms (budget p95 16 ms)`);
  console.log(`back-end commands during the keystrokes: ${keystrokeCommands.length}${keystrokeCommands.length ? ` (${keystrokeCommands.join(', ')})` : ''} (budget 0)`);
  console.log(`tab switch between two cached answers: median ${median(switches).toFixed(1)} ms, max ${Math.max(...switches).toFixed(1)} ms (budget 50 ms)`);
} finally {
  await fetch(session, { method: 'DELETE' }).catch(() => {});
  driver.kill();
  target.close();
  await sleep(300);
  rmSync(home, { recursive: true, force: true });
}
