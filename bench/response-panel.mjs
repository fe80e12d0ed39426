// Response panel with a large JSON answer: the time from handing the panel a
// 10 MB answer to its pretty-printed text on screen, then the frames while
// paging through it with PageDown; beside it the same for a 0.2 MB answer
// (which also loads the editor). A frame is the gap between two animation
// frames.
//
// usage: node bench/response-panel.mjs [chromium|desktop] [megabytes] [page-downs]
//   chromium: the test build of the page in Debian's Chromium
//   desktop:  the real window of the test build (build/test/vorq, or
//             VORQ_TEST_BINARY); run it under xvfb-run when there is no display
import { cpus, loadavg } from 'node:os';
import { createServer } from 'vite';
import { settled } from './support/pageSettled.mjs';

const where = process.argv[2] ?? 'chromium';
const megabytes = Number(process.argv[3] ?? 10);
const pageDowns = Number(process.argv[4] ?? 40);

const vite = await createServer({ configFile: false, server: { middlewareMode: true, hmr: false }, appType: 'custom', logLevel: 'error' });

/** The page under test, in Chromium or in the real window, behind one small interface. */
async function openChromium() {
  const { REPO_ROOT, buildPage, launchBrowser, serveDirectory } = await vite.ssrLoadModule('/tests/e2e/browser/harness.ts');
  process.env.VITE_TEST_PAGES = 'true';
  const built = await buildPage(`${REPO_ROOT}/ui`);
  const server = await serveDirectory(built.dir);
  const session = await launchBrowser();
  await session.page.goto(new URL('test-responses', server.url).href);
  return {
    run: (fn, arg) => session.page.evaluate(fn, arg),
    click: (selector) => session.page.locator(selector).first().click(),
    pageDown: () => session.page.keyboard.press('PageDown'),
    close: async () => {
      await session.close();
      await server.close();
      built.dispose();
    },
  };
}

async function openDesktop() {
  const { DesktopApp } = await vite.ssrLoadModule('/tests/e2e/desktop/harness.ts');
  const app = await DesktopApp.launch();
  await app.execute(() => {
    history.pushState({}, '', '/test-responses');
    dispatchEvent(new PopStateEvent('popstate'));
  });
  return {
    run: (fn, arg) => app.execute(fn, arg),
    click: async (selector) => {
      const found = await app.command('POST', '/element', { using: 'css selector', value: selector });
      await app.command('POST', `/element/${Object.values(found)[0]}/click`, {});
    },
    pageDown: () => app.pressKeys('\uE00F'),
    close: () => app.quit(),
  };
}

// In the page: builds an answer of `size` characters, hands it to the panel and
// resolves at the first animation frame after its first lines are on screen.
function paintAnswer({ size, marker }) {
  return new Promise((resolve) => {
    const waitForHost = () => {
      if (!window.vorqResponsesHost) return requestAnimationFrame(waitForHost);
      const items = [];
      let length = 2;
      for (let i = 0; length < size; i += 1) {
        const item = JSON.stringify({ id: `${marker}-${i}`, name: `Item ${i} é "q"`, price: i * 1.25, tags: ['a', 'b'], nested: { ok: i % 2 === 0, none: null, list: [1, 2, 3] } });
        items.push(item);
        length += item.length + 1;
      }
      const body = `[${items.join(',')}]`;
      const firstId = `${marker}-0`;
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
    };
    waitForHost();
  });
}

// In the page: records every frame until `stop`.
function startRecordingFrames() {
  const frames = [];
  let last = performance.now();
  let running = true;
  const tick = (now) => {
    frames.push(now - last);
    last = now;
    if (running) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  window.benchFrames = {
    firstLine: () => document.querySelector('.vq-response-code .view-line')?.textContent ?? '',
    stop: () => {
      running = false;
      return frames;
    },
  };
  return window.benchFrames.firstLine();
}

const nextFrame = () => new Promise((done) => requestAnimationFrame(() => done(null)));

const target = where === 'desktop' ? await openDesktop() : await openChromium();
try {
  // Pages through what the panel shows; answers the frames and whether the view moved.
  const page = async () => {
    await target.run(settled);
    await target.click('.vq-response-code .view-lines');
    const before = await target.run(startRecordingFrames);
    for (let i = 0; i < pageDowns; i += 1) {
      await target.pageDown();
      await target.run(nextFrame);
    }
    const frames = await target.run(() => window.benchFrames.stop());
    const moved = before !== (await target.run(() => window.benchFrames.firstLine()));
    return { frames, moved };
  };
  // First a small answer, which also loads the editor, and paging over it:
  // what the window and the driver cost by themselves.
  const small = await target.run(paintAnswer, { size: 200 * 1024, marker: 'small' });
  const reference = await page();
  const large = await target.run(paintAnswer, { size: megabytes * 1024 * 1024, marker: 'large' });
  const big = await page();

  // How busy the machine is: the same loop takes about 70 ms on an idle core.
  const loopMs = await target.run(() => {
    const started = performance.now();
    let sum = 0;
    for (let i = 0; i < 1e8; i += 1) sum += i;
    return sum > 0 ? performance.now() - started : 0;
  });
  const framesText = ({ frames, moved }) => {
    const sorted = [...frames].sort((a, b) => a - b);
    const pick = (q) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))];
    return (
      `${frames.length} frames: median ${pick(0.5).toFixed(1)} ms, p95 ${pick(0.95).toFixed(1)} ms, ` +
      `longest ${sorted.at(-1).toFixed(1)} ms, over 100 ms: ${frames.filter((ms) => ms > 100).length}${moved ? '' : ' (the view did not move!)'}`
    );
  };

  console.log(`${where}; load average ${loadavg()[0].toFixed(1)} on ${cpus().length} CPUs; 1e8 additions in the page: ${loopMs.toFixed(0)} ms`);
  console.log(`a 0.2 MB answer, with the editor still to load: painted in ${small.ms.toFixed(0)} ms`);
  console.log(`  paging, ${pageDowns} × PageDown: ${framesText(reference)}`);
  console.log(`a ${(large.chars / 1048576).toFixed(1)} MB answer (compact JSON, shown pretty-printed): painted in ${large.ms.toFixed(0)} ms`);
  console.log(`  paging, ${pageDowns} × PageDown: ${framesText(big)}`);
} finally {
  await target.close();
  await vite.close();
}
