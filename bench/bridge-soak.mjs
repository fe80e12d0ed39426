// Soak of the page bridge in the real window of a test build: for a number
// of minutes, loops inside the page make the page's own mix of calls (sends
// with small and 10 MB answers, cancels, the response-display and request-log
// store commands, log reads, a download with channel progress, shell events).
// Prints calls made, failed calls, crashes (the window is started again after
// one), and the app process's resident memory, threads and open files after
// warm-up and at the end.
//
// usage: xvfb-run -a node bench/bridge-soak.mjs [minutes=30] [path/to/vorq]
import { createServer } from 'node:http';
import { resolve } from 'node:path';
import { launchWindow, processFigures, sleep } from './support/desktopWindow.mjs';

const minutes = Number(process.argv[2] ?? 30);
const binary = resolve(process.argv[3] ?? 'build/test/vorq');
const WARM_UP_MS = Math.min(120_000, (minutes * 60_000) / 5);
const ROUND_MS = 8_000;

const big = Buffer.alloc(10 * 1024 * 1024, 'x');
const download = Buffer.alloc(2 * 1024 * 1024, 'd');
const target = createServer((request, response) => {
  const url = new URL(request.url, 'http://x');
  if (url.pathname === '/big') return response.end(big);
  if (url.pathname === '/slow') return setTimeout(() => response.end('late'), 3_000);
  if (url.pathname === '/download') {
    // Trickled, so the download reports progress over its channel.
    response.setHeader('Content-Length', download.length);
    let sent = 0;
    const step = () => {
      if (sent >= download.length) return response.end();
      response.write(download.subarray(sent, sent + 256 * 1024));
      sent += 256 * 1024;
      setTimeout(step, 20);
    };
    return step();
  }
  response.setHeader('Content-Type', 'application/json');
  response.end(JSON.stringify({ path: url.pathname }));
});
await new Promise((done) => target.listen(0, '127.0.0.1', done));
const origin = `http://127.0.0.1:${target.address().port}`;

/** One round of the mix in the page, for `ms`; answers counts and the first failures. */
function round(targetOrigin, ms, roundNo) {
  const bridge = window.__VORQ_INTERNALS__;
  const call = (name, args) => bridge.invoke(name, JSON.stringify(args));
  const send = (id, path) =>
    call('send_http_request', { requestId: id, method: 'GET', url: targetOrigin + path, headers: {}, body: null, multipartParts: null, useSystemProxy: false, logRequest: true });
  const entry = (i) => ({
    response: { status: 200, statusText: 'OK', ok: true, timeMs: 1, sizeBytes: 2000, headers: {}, body: 'x'.repeat(2000), contentType: 'text/plain' },
    errorMessage: null, failedRequest: null, cancelled: false, note: i,
  });
  const result = { calls: 0, failures: [], channelMessages: 0, events: 0 };
  const end = performance.now() + ms;
  const counted = async (promise, label, expectedError) => {
    result.calls++;
    try {
      return await promise;
    } catch (error) {
      const message = String(error?.message ?? error);
      if (message !== expectedError) result.failures.push(`${label}: ${message}`);
      return undefined;
    }
  };

  // The store and log commands in the page's order, as fast as they answer.
  const stores = async () => {
    for (let i = 0; performance.now() < end; i++) {
      const key = `soak:${i % 60}`;
      await counted(call('set_response_display_cmd', { key, entry: entry(i) }), 'set');
      await counted(call('touch_response_display_cmd', { key }), 'touch');
      if (i % 7 === 0) await counted(call('clear_response_display_cmd', { key }), 'clear');
      await counted(call('load_response_display_store_cmd', {}), 'load');
      await counted(call('get_request_logs', { limit: i % 2 ? 150 : 2000 }), 'logs');
      if (i % 50 === 0) await counted(call('set_request_log_user_cmd', { userId: `u-${i}`, userLabel: 'Soak' }), 'log user');
      await counted(call('plugin:app|version', {}), 'version');
    }
  };
  // Sends: small answers, every fifth one 10 MB, and a slow one cancelled.
  const sends = async () => {
    for (let i = 0; performance.now() < end; i++) {
      const id = `soak-${roundNo}-${i}`;
      if (i % 10 === 3) {
        const pending = counted(send(id, '/slow'), 'cancelled send', 'RequestCancelled');
        await new Promise((done) => setTimeout(done, 50));
        await counted(call('cancel_http_request', { requestId: id }), 'cancel');
        await pending;
      } else {
        const raw = await counted(send(id, i % 5 === 0 ? '/big' : '/small'), 'send');
        if (raw !== undefined && JSON.parse(raw).status !== 200) result.failures.push(`send status ${raw.slice(0, 80)}`);
      }
    }
  };
  // Shell events round trip, and one download reporting over its channel.
  const shell = async () => {
    const event = 'vorq://soak';
    const id = bridge.nextId();
    bridge.channels.set(id, () => result.channelMessages++);
    const downloads = JSON.parse(await call('plugin:path|resolve_directory', { directory: 'download', path: null }));
    const dest = `${downloads}/vorq-soak-${roundNo % 3}.bin`;
    const downloading = counted(call('download_release', { url: `${targetOrigin}/download`, destPath: dest, onProgress: { __channel: id } }), 'download');
    const handlers = bridge.events.get(event) ?? new Set();
    bridge.events.set(event, handlers);
    const handler = () => result.events++;
    handlers.add(handler);
    while (performance.now() < end) {
      const listener = await counted(call('plugin:event|listen', { event }), 'listen');
      await counted(call('plugin:event|emit', { event, payload: { n: result.events } }), 'emit');
      await counted(call('plugin:event|unlisten', { event, eventId: Number(listener) }), 'unlisten');
    }
    await downloading;
    handlers.delete(handler);
    bridge.channels.delete(id);
  };
  return Promise.all([stores(), stores(), sends(), shell()]).then(() => result);
}

const started = Date.now();
const deadline = started + minutes * 60_000;
const totals = { calls: 0, failures: 0, crashes: 0, channelMessages: 0, events: 0 };
const firstFailures = [];
let window = await launchWindow(binary);
let warm;
let last;
for (let roundNo = 0; Date.now() < deadline; roundNo++) {
  try {
    const result = await window.run(round, origin, ROUND_MS, roundNo);
    totals.calls += result.calls;
    totals.failures += result.failures.length;
    totals.channelMessages += result.channelMessages;
    totals.events += result.events;
    firstFailures.push(...result.failures.slice(0, Math.max(0, 5 - firstFailures.length)));
    last = processFigures(window.pid);
    if (!warm && Date.now() - started >= WARM_UP_MS) {
      warm = last;
      console.log(`warm-up done after ${totals.calls} calls`);
    }
  } catch (error) {
    if (window.alive()) throw error;
    totals.crashes++;
    console.log(`the window died after ${totals.calls} calls (${error.message}); starting it again`);
    await window.quit();
    window = await launchWindow(binary);
    warm = undefined;
  }
  if (roundNo % 20 === 0) {
    console.log(`${((Date.now() - started) / 60_000).toFixed(1)} min: ${totals.calls} calls, RSS ${last?.rssMiB.toFixed(0)} MiB`);
  }
}
await window.quit();
target.close();
await sleep(100);

const growth = (from, to) => (from ? `${(((to - from) / from) * 100).toFixed(1)} %` : 'n/a');
console.log(`\nbridge soak, ${minutes} min, ${binary}`);
console.log(`calls made            ${totals.calls} (${(totals.calls / (minutes * 60)).toFixed(0)} a second)`);
console.log(`failed calls          ${totals.failures}${firstFailures.length ? ` — first: ${firstFailures.join(' | ')}` : ''}`);
console.log(`crashes               ${totals.crashes}   (goal 0)`);
console.log(`channel messages      ${totals.channelMessages}, events delivered ${totals.events}`);
if (warm && last) {
  console.log(`RSS MiB               ${warm.rssMiB.toFixed(1)} after warm-up, ${last.rssMiB.toFixed(1)} at the end (${growth(warm.rssMiB, last.rssMiB)}; goal ≤ 10 %)`);
  console.log(`threads               ${warm.threads} after warm-up, ${last.threads} at the end (goal: no growth)`);
  console.log(`open files            ${warm.openFiles} after warm-up, ${last.openFiles} at the end (goal: no growth)`);
}
process.exit(0);
