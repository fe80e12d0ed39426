// A 5 MB POST to a loopback server that answers 5 MB, sent through the
// page bridge of the real window (test build) until the answer is a value in
// the page, beside the `curl` command and Python's `requests` doing the same
// exchange. Runs alternate between the three; medians are printed with the
// ratio to curl (goal ≤ 1.5 ×). Given an earlier build as well, its window
// takes its turn in the same rounds, so a change is seen against the same load.
// Last, a bare WebKitGTK window moves 5 MB into its process and 5 MB back by
// each way the platform offers: what any bridge pays on top of the exchange
// itself, which curl's time less its start-up stands for.
//
// usage: xvfb-run -a node bench/send-5mb.mjs [runs=9] [path/to/vorq] [path/to/earlier/vorq]
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { runBarePage } from './support/barePage.mjs';
import { launchWindow } from './support/desktopWindow.mjs';

const runs = Number(process.argv[2] ?? 9);
const binary = resolve(process.argv[3] ?? 'build/test/vorq');
const earlierBinary = process.argv[4] ? resolve(process.argv[4]) : null;
const SIZE = 5 * 1024 * 1024;

const answer = Buffer.from(JSON.stringify({ items: 'y'.repeat(SIZE - 14) }));
const target = createServer((request, response) => {
  let received = 0;
  request.on('data', (chunk) => (received += chunk.length));
  request.on('end', () => {
    response.setHeader('Content-Type', 'application/json');
    response.setHeader('X-Received', String(received));
    response.end(answer);
  });
});
await new Promise((done) => target.listen(0, '127.0.0.1', done));
const url = `http://127.0.0.1:${target.address().port}/upload`;

const scratch = mkdtempSync(join(tmpdir(), 'vorq-bench-5mb-'));
const bodyFile = join(scratch, 'body.json');
writeFileSync(bodyFile, JSON.stringify({ data: 'x'.repeat(SIZE - 13) }));
// Asynchronous: the loopback server answers from this same process.
const timed = (command, args) =>
  new Promise((done, fail) => {
    const started = process.hrtime.bigint();
    const child = spawn(command, args, { stdio: ['ignore', 'ignore', 'inherit'] });
    child.on('error', fail);
    child.on('exit', (code) =>
      code === 0 ? done(Number(process.hrtime.bigint() - started) / 1e6) : fail(new Error(`${command} exited with ${code}`)),
    );
  });
const curl = () => timed('curl', ['-s', '-o', '/dev/null', '-H', 'Content-Type: application/json', '--data-binary', `@${bodyFile}`, url]);
const python = () =>
  timed('python3', ['-c', `import requests\nbody=open(${JSON.stringify(bodyFile)},'rb').read()\nr=requests.post(${JSON.stringify(url)},data=body,headers={'Content-Type':'application/json'})\nr.json()`]);
// Interpreter start-up is not the exchange: measured alone and taken off.
const pythonStart = () => timed('python3', ['-c', 'import requests']);
// Nor is curl's own start-up, for the floor's sum below.
const curlStart = () => timed('curl', ['--version']);

const window = await launchWindow(binary);
const earlier = earlierBinary ? await launchWindow(earlierBinary) : null;
const app = (shown = window) =>
  shown.run(
    async (to, size) => {
      const body = JSON.stringify({ data: 'x'.repeat(size - 13) });
      const started = performance.now();
      const raw = await window.__VORQ_INTERNALS__.invoke(
        'send_http_request',
        JSON.stringify({ requestId: crypto.randomUUID(), method: 'POST', url: to, headers: { 'Content-Type': 'application/json' }, body, multipartParts: null, useSystemProxy: false, logRequest: false }),
      );
      const info = JSON.parse(raw);
      if (info.status !== 200 || info.body.length < size - 100) throw new Error(`unexpected answer ${raw.slice(0, 200)}`);
      return performance.now() - started;
    },
    url,
    SIZE,
  );

await app();
if (earlier) await app(earlier);
await curl();
const times = { app: [], earlier: [], curl: [], curlStart: [], python: [] };
for (let i = 0; i < runs; i++) {
  times.app.push(await app());
  if (earlier) times.earlier.push(await app(earlier));
  times.curl.push(await curl());
  times.curlStart.push(await curlStart());
  times.python.push((await python()) - (await pythonStart()));
}
await window.quit();
await earlier?.quit();
target.close();
rmSync(scratch, { recursive: true, force: true });

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const [a, c, p] = [median(times.app), median(times.curl), median(times.python)];
console.log(`5 MB POST with a 5 MB answer, ${runs} runs each, medians`);
console.log(`the app, send to answer in the page   ${a.toFixed(0)} ms  (${(a / c).toFixed(2)} × curl; goal ≤ 1.5 ×)`);
if (earlier) {
  const e = median(times.earlier);
  console.log(`the earlier build, the same            ${e.toFixed(0)} ms  (${(e / c).toFixed(2)} × curl)`);
}
console.log(`curl command                          ${c.toFixed(0)} ms`);
console.log(`Python requests (start-up taken off)  ${p.toFixed(0)} ms  (app ${(a / p).toFixed(2)} ×)`);

const carriers = await runBarePage('carriers.html');
const ways = (moves) => Object.entries(moves).map(([way, time]) => `${way} ${time.toFixed(0)} ms`).join(', ');
const fastest = Math.min(...Object.values(carriers.in)) + Math.min(...Object.values(carriers.out));
console.log(`the platform alone, 5 MB between a bare WebKitGTK page and its process (medians of 3):`);
console.log(`  in:  ${ways(carriers.in)}`);
console.log(`  out: ${ways(carriers.out)}`);
const exchange = c - median(times.curlStart);
console.log(`  fastest in + fastest out ${fastest.toFixed(0)} ms; with curl's exchange itself (its start-up taken off, ${exchange.toFixed(0)} ms) ${(fastest + exchange).toFixed(0)} ms, beside the goal's whole budget of ${(1.5 * c).toFixed(0)} ms (1.5 × curl)`);
process.exit(0);
