// Request-log viewer on a full log: the time from asking for the viewer to
// its 150 newest rows on screen (the frame after they are in the page), in
// the real window of the test build, over a log file of just under 5 MiB
// (the size at which the log starts again).
//
// usage: xvfb-run -a node bench/request-log-viewer.mjs [runs]
//   uses build/test/vorq, or VORQ_TEST_BINARY
import { mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { createServer } from 'vite';

const runs = Number(process.argv[2] ?? 7);
const LOG_LIMIT_BYTES = 5 * 1024 * 1024;

function fullLog() {
  const lines = [];
  let size = 0;
  for (let index = 0; ; index++) {
    const line = `${JSON.stringify({
      timestampUtc: new Date(Date.UTC(2026, 0, 1) + index * 1000).toISOString().replace('Z', '+00:00'),
      method: index % 3 === 0 ? 'POST' : 'GET',
      url: `https://api.example.test/v1/items/${index}?page=${index % 50}&filter=${'x'.repeat(index % 40)}`,
      status: index % 17 === 0 ? 0 : 200,
      statusText: 'OK',
      timeMs: 12.5 + (index % 300),
      sizeBytes: 1000 + index,
      clientIp: '203.0.113.7',
      userId: '09120000000',
      userLabel: 'Bench Member',
      useProxy: index % 5 === 0,
      error: index % 17 === 0 ? 'NetworkError: connection refused' : null,
    })}\n`;
    if (size + line.length >= LOG_LIMIT_BYTES) break;
    lines.push(line);
    size += line.length;
  }
  return { text: lines.join(''), count: lines.length };
}

const vite = await createServer({ configFile: false, server: { middlewareMode: true, hmr: false }, appType: 'custom', logLevel: 'error' });
const { DesktopApp } = await vite.ssrLoadModule('/tests/e2e/desktop/harness.ts');

const home = mkdtempSync(join(tmpdir(), 'vorq-bench-log-'));
const dataDir = join(home, '.local/share/com.vorq.desktop');
mkdirSync(dataDir, { recursive: true });
const { text, count } = fullLog();
writeFileSync(join(dataDir, 'request_logs.jsonl'), text);
const logBytes = statSync(join(dataDir, 'request_logs.jsonl')).size;

const app = await DesktopApp.launch({ home });
const timings = [];
const bridgeTimings = [];
try {
  for (let run = 0; run < runs; run++) {
    // Leave and come back, so every run mounts a fresh viewer.
    await app.execute((path) => {
      history.pushState({}, '', path);
      dispatchEvent(new PopStateEvent('popstate'));
    }, run % 2 === 0 ? '/test-request-log' : '/test-request-log?again');
    await app.waitFor(() => [...document.querySelectorAll('button')].some((el) => el.textContent?.trim() === 'Open request log') && document.querySelectorAll('.vq-log__row').length === 0);
    const ms = await app.execute(
      () =>
        new Promise((resolve) => {
          const done = () => {
            if (document.querySelectorAll('.vq-log__row').length < 150) return false;
            observer.disconnect();
            requestAnimationFrame(() => resolve(performance.now() - window.vorqRequestLogOpenedAt));
            return true;
          };
          const observer = new MutationObserver(done);
          observer.observe(document.body, { childList: true, subtree: true });
          [...document.querySelectorAll('button')].find((el) => el.textContent?.trim() === 'Open request log').click();
        }),
    );
    timings.push(ms);
    await app.execute(() => {
      history.pushState({}, '', '/');
      dispatchEvent(new PopStateEvent('popstate'));
    });
  }
  // The back end's share: the read command alone, from the page.
  for (let run = 0; run < runs; run++) {
    bridgeTimings.push(
      await app.execute(async () => {
        const started = performance.now();
        await window.__VORQ_INTERNALS__.invoke('get_request_logs', JSON.stringify({ limit: 150 }));
        return performance.now() - started;
      }),
    );
  }
} finally {
  await app.quit();
  rmSync(home, { recursive: true, force: true });
  await vite.close();
}

const sorted = [...timings].sort((a, b) => a - b);
console.log(`request log: ${count} entries, ${(logBytes / 1024 / 1024).toFixed(2)} MiB`);
console.log(`viewer open to 150 rows on screen (ms), ${runs} runs: ${timings.map((t) => t.toFixed(1)).join(', ')}`);
console.log(`median ${sorted[Math.floor(sorted.length / 2)].toFixed(1)} ms, max ${sorted.at(-1).toFixed(1)} ms (target: within 100 ms)`);
console.log(`the read command alone (ms): ${bridgeTimings.map((t) => t.toFixed(1)).join(', ')}`);
console.log(`machine: ${cpus().length} cpus, load ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
