// Signed-update dialog under a stream of progress events, in Chromium with the
// page standing in for the desktop shell: the events arrive on the install's
// channel as the shell would send them (at most 20 a second), then as fast
// as a chunk loop could. Prints frame gaps and long tasks while they stream.
// Production build of the app's page.
//
// usage: node bench/update-dialog.mjs [seconds]
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { buildAndServePage } from './support/builtPage.mjs';
import { installBridgeStandIn } from '../tests/e2e/browser/desktopBridgeStandIn.mjs';
import { startVorqService } from '../tests/vorq-service/server.mjs';

const seconds = Number(process.argv[2] ?? 5);

const service = await startVorqService({ port: 0, log: () => {} });
const { token } = service.createSession('09120008888');

process.env.VITE_API_BASE_URL = service.apiBaseUrl;
process.env.VITE_REALTIME_HOST = '127.0.0.1';
process.env.VITE_REALTIME_PORT = String(service.port);
process.env.VITE_REALTIME_USE_TLS = 'false';
const pages = await buildAndServePage('vorq-bench-update-');

const profile = mkdtempSync(join(tmpdir(), 'vorq-bench-chromium-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-renderer-backgrounding', '--disable-background-timer-throttling', '--disable-backgrounding-occluded-windows'],
  viewport: { width: 1280, height: 800 },
});
context.setDefaultTimeout(120_000);
const blocked = [];
await context.route('**/*', (route) => {
  const url = new URL(route.request().url());
  if (url.hostname === '127.0.0.1' || url.protocol === 'data:' || url.protocol === 'blob:') return route.continue();
  blocked.push(url.href);
  return route.abort('blockedbyclient');
});
const page = context.pages()[0] ?? (await context.newPage());
await installBridgeStandIn(page);
await page.addInitScript((stored) => localStorage.setItem('memberSession', stored), JSON.stringify({ member_token: token }));
await page.goto(`${pages.url}/`);
await page.locator('.vq-workspace-toolbar').waitFor();
await page.evaluate(() => {
  window.__bridgeStandIn.updateCheck = { rid: 1, available: true, currentVersion: '1.0.3', version: '1.0.4', body: 'Bench', rawJson: {} };
});
await page.getByRole('button', { name: 'Account' }).click();
await page.getByRole('button', { name: 'Check for updates (v1.0.3)' }).click();
await page.getByRole('button', { name: 'Update now' }).click();
await page.waitForFunction(() => window.__bridgeStandIn.installChannel !== null);

/**
 * Streams Progress events from inside the page every `intervalMs` for the
 * given time, watching every frame and long task meanwhile.
 */
async function stream(intervalMs, durationMs, totalBytes) {
  return page.evaluate(
    ([interval, duration, total]) =>
      new Promise((done) => {
        const deliver = window.__VORQ_INTERNALS__.channels.get(window.__bridgeStandIn.installChannel);
        const gaps = [];
        const longTasks = [];
        const observer = new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) longTasks.push(entry.duration);
        });
        observer.observe({ type: 'longtask' });
        deliver({ event: 'Started', data: { contentLength: total } });
        const events = Math.floor(duration / interval);
        const chunk = Math.floor(total / events);
        let sent = 0;
        let running = true;
        let last = performance.now();
        const tick = (now) => {
          gaps.push(now - last);
          last = now;
          if (running) requestAnimationFrame(tick);
        };
        requestAnimationFrame((now) => {
          last = now;
          requestAnimationFrame(tick);
        });
        const timer = setInterval(() => {
          deliver({ event: 'Progress', data: { chunkLength: chunk } });
          sent += 1;
          if (sent < events) return;
          clearInterval(timer);
          // Two more frames, so the last event's paint is counted.
          requestAnimationFrame(() =>
            requestAnimationFrame(() => {
              running = false;
              observer.disconnect();
              done({ sent, gaps, longTasks, shown: document.querySelector('.vq-updater__progress-value')?.textContent });
            }),
          );
        }, interval);
      }),
    [intervalMs, durationMs, totalBytes],
  );
}

function report(label, { sent, gaps, longTasks, shown }) {
  const sorted = [...gaps].sort((a, b) => a - b);
  // One vsync is 16.7 ms; a gap past 17.5 ms is a frame missed.
  const over = sorted.filter((gap) => gap > 17.5).length;
  const p = (q) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))]?.toFixed(1);
  console.log(
    `${label}: ${sent} events, ${sorted.length} frames, median ${p(0.5)} ms, p99 ${p(0.99)} ms, longest ${sorted.at(-1)?.toFixed(1)} ms, ` +
      `${over} missed frames (target none); long tasks ${longTasks.length} (longest ${Math.max(0, ...longTasks).toFixed(0)} ms); dialog reads ${shown}`,
  );
}

// The frames an idle dialog gets on this machine, for comparison.
report('no events (baseline)', await stream(seconds * 1000, seconds * 1000, 1));
// A 100 MB package: the shell paces its progress at 20 messages a second.
report('shell pace (20 a second)', await stream(50, seconds * 1000, 100 * 1024 * 1024));
// Every 64 KiB chunk its own message, as an unpaced loop would send them.
report('unpaced (one every 1 ms)', await stream(1, seconds * 1000, 100 * 1024 * 1024));
// The same without the backdrop's blur: what the page's own work costs when
// the compositor need not blur the whole window again for every frame (it
// draws in software here, without a GPU).
await page.addStyleTag({ content: '.vq-update-overlay { backdrop-filter: none !important; -webkit-backdrop-filter: none !important; }' });
report('no events, backdrop not blurred', await stream(seconds * 1000, seconds * 1000, 1));
report('shell pace, backdrop not blurred', await stream(50, seconds * 1000, 100 * 1024 * 1024));
report('unpaced, backdrop not blurred', await stream(1, seconds * 1000, 100 * 1024 * 1024));

await context.close();
rmSync(profile, { recursive: true, force: true });
await pages.close();
await service.close();
if (blocked.length > 0) console.log(`blocked non-loopback requests: ${blocked.join(', ')}`);
console.log(`machine load: ${(await import('node:os')).loadavg().map((value) => value.toFixed(2)).join(' ')}`);
