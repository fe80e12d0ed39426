// Large command arguments through the page bridge of the real window (test
// build): the round trip of a send whose body is 20 MB beside one of 100
// bytes, and the longest stretch the window's thread (the app process's main
// thread) was kept busy meanwhile, read from its scheduler statistics every
// millisecond. Goal: the window's thread never holds a large argument for
// more than 16 ms.
//
// usage: xvfb-run -a node bench/bridge-arguments.mjs [megabytes=20] [path/to/vorq]
import { createServer } from 'node:http';
import { resolve } from 'node:path';
import { Worker } from 'node:worker_threads';
import { launchWindow } from './support/desktopWindow.mjs';

const megabytes = Number(process.argv[2] ?? 20);
const binary = resolve(process.argv[3] ?? 'build/test/vorq');
const RUNS = 3;

const target = createServer((request, response) => {
  request.resume();
  request.on('end', () => response.end('ok'));
});
await new Promise((done) => target.listen(0, '127.0.0.1', done));
const url = `http://127.0.0.1:${target.address().port}/`;

// Samples the thread's scheduler times every millisecond. The kernel
// brings a running thread's figures up to date only now and then, so a stall
// is the longest interval over which the thread ran or waited for a
// processor (waiting counts: a loaded machine delays it) at least 90 % of
// the time, whatever the single samples say.
const samplerSource = `
  const { parentPort, workerData } = require('node:worker_threads');
  const { readFileSync } = require('node:fs');
  const path = '/proc/' + workerData.pid + '/task/' + workerData.pid + '/schedstat';
  const pause = new Int32Array(new SharedArrayBuffer(4));
  let stop = false;
  parentPort.on('message', () => { stop = true; });
  const ran = () => {
    const [running, waiting] = readFileSync(path, 'utf8').split(' ').map(Number);
    return (running + waiting) / 1e6;
  };
  const at = [], busy = [];
  const longestStall = () => {
    let longest = 0;
    for (let i = 0; i < at.length; i++) {
      for (let j = at.length - 1; j > i && at[j] - at[i] > longest; j--) {
        if (busy[j] - busy[i] >= 0.9 * (at[j] - at[i])) { longest = at[j] - at[i]; break; }
      }
    }
    return longest;
  };
  const tick = () => {
    at.push(performance.now());
    busy.push(ran());
    if (stop) return parentPort.postMessage(longestStall());
    Atomics.wait(pause, 0, 0, 1);
    setImmediate(tick);
  };
  tick();`;

function startSampler(pid) {
  const worker = new Worker(samplerSource, { eval: true, workerData: { pid } });
  return () =>
    new Promise((done) => {
      worker.once('message', (longest) => {
        void worker.terminate();
        done(longest);
      });
      worker.postMessage('stop');
    });
}

const window = await launchWindow(binary);
const send = (bytes) =>
  window.run(
    async (to, size) => {
      const body = 'x'.repeat(size);
      const started = performance.now();
      const raw = await window.__VORQ_INTERNALS__.invoke(
        'send_http_request',
        JSON.stringify({ requestId: `arg-${size}`, method: 'POST', url: to, headers: {}, body, multipartParts: null, useSystemProxy: false, logRequest: false }),
      );
      if (JSON.parse(raw).status !== 200) throw new Error(raw.slice(0, 200));
      return performance.now() - started;
    },
    url,
    bytes,
  );

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
await send(100);
const small = [];
const large = [];
const stalls = [];
for (let i = 0; i < RUNS; i++) {
  small.push(await send(100));
  const stopSampler = startSampler(window.pid);
  large.push(await send(megabytes * 1024 * 1024));
  stalls.push(await stopSampler());
}
await window.quit();
target.close();

console.log(`bridge arguments in the real window, ${RUNS} runs each, medians`);
console.log(`round trip, 100-byte body      ${median(small).toFixed(0)} ms`);
console.log(`round trip, ${megabytes} MB body        ${median(large).toFixed(0)} ms`);
console.log(`window's thread, longest busy stretch during the ${megabytes} MB call   ${median(stalls).toFixed(0)} ms (worst ${Math.max(...stalls).toFixed(0)}; goal ≤ 16 ms)`);
process.exit(0);
