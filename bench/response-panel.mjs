// Response panel with a large JSON answer, in Chromium: the time from handing
// the panel a 10 MB answer to its pretty-printed text on screen (once with the
// editor still to load, once with it loaded), then the frames while paging
// through it with PageDown. A frame here is the gap between two animation
// frames; the long-animation-frame entries are Chromium's own count.
//
// usage: node bench/response-panel.mjs [megabytes] [page-downs]
import { createServer } from 'vite';

const megabytes = Number(process.argv[2] ?? 10);
const pageDowns = Number(process.argv[3] ?? 60);

const vite = await createServer({ configFile: false, server: { middlewareMode: true, hmr: false }, appType: 'custom', logLevel: 'error' });
const { REPO_ROOT, buildPage, launchBrowser, serveDirectory } = await vite.ssrLoadModule('/tests/e2e/browser/harness.ts');
await vite.close();

process.env.VITE_TEST_PAGES = 'true';
const built = await buildPage(`${REPO_ROOT}/ui`);
const server = await serveDirectory(built.dir);
const session = await launchBrowser();
const page = session.page;

try {
  await page.goto(new URL('test-responses', server.url).href);
  await page.waitForFunction(() => window.vorqResponsesHost !== undefined);

  // Builds the answer in the page, hands it to the panel and waits for the
  // first animation frame after its first lines are on screen.
  const paint = (size, marker) =>
    page.evaluate(
      ({ size, marker }) => {
        const items = [];
        let length = 2;
        for (let i = 0; length < size; i += 1) {
          const item = JSON.stringify({ id: `${marker}-${i}`, name: `Item ${i} é "q"`, price: i * 1.25, tags: ['a', 'b'], nested: { ok: i % 2 === 0, none: null, list: [1, 2, 3] } });
          items.push(item);
          length += item.length + 1;
        }
        const body = `[${items.join(',')}]`;
        const firstId = `${marker}-0`;
        return new Promise((resolve) => {
          const started = performance.now();
          window.vorqResponsesHost.show({
            entry: {
              response: { status: 200, statusText: 'OK', ok: true, timeMs: 1, sizeBytes: body.length, headers: {}, body, contentType: 'application/json' },
              errorMessage: null,
              failedRequest: null,
              cancelled: false,
            },
          });
          const check = () => {
            const lines = document.querySelector('.vq-response-code .view-lines');
            if (lines && lines.textContent.includes(firstId)) resolve({ ms: performance.now() - started, chars: body.length });
            else requestAnimationFrame(check);
          };
          requestAnimationFrame(check);
        });
      },
      { size, marker },
    );

  const cold = await paint(megabytes * 1024 * 1024, 'cold');
  await paint(1024, 'reset');
  const warm = await paint(megabytes * 1024 * 1024, 'warm');

  await page.locator('.vq-response-code .view-lines').click();
  await page.evaluate(() => {
    const frames = [];
    const long = [];
    let last = performance.now();
    let running = true;
    const tick = (now) => {
      frames.push(now - last);
      last = now;
      if (running) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    const observer = new PerformanceObserver((list) => list.getEntries().forEach((entry) => long.push(entry.duration)));
    observer.observe({ type: 'long-animation-frame' });
    window.paging = {
      stop: () => {
        running = false;
        observer.disconnect();
        return { frames, long };
      },
    };
  });
  const topLineBefore = await page.locator('.vq-response-code .view-line').first().textContent();
  for (let i = 0; i < pageDowns; i += 1) {
    await page.keyboard.press('PageDown');
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
  }
  const { frames, long } = await page.evaluate(() => window.paging.stop());
  const topLineAfter = await page.locator('.vq-response-code .view-line').first().textContent();
  const sorted = [...frames].sort((a, b) => a - b);
  const pick = (q) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))];

  console.log(`answer: ${(warm.chars / 1048576).toFixed(1)} M characters of compact JSON, shown pretty-printed`);
  console.log(`painted with the editor still to load: ${cold.ms.toFixed(0)} ms`);
  console.log(`painted with the editor loaded:        ${warm.ms.toFixed(0)} ms`);
  console.log(
    `paging (${pageDowns} × PageDown, ${frames.length} frames): median ${pick(0.5).toFixed(1)} ms, p95 ${pick(0.95).toFixed(1)} ms, ` +
      `longest ${sorted.at(-1).toFixed(1)} ms, frames over 100 ms: ${frames.filter((ms) => ms > 100).length}; ` +
      `long animation frames: ${long.length}${long.length ? `, longest ${Math.max(...long).toFixed(0)} ms` : ''}`,
  );
  if (topLineBefore === topLineAfter) console.log('warning: the view did not move while paging');
} finally {
  await session.close();
  await server.close();
  built.dispose();
}
