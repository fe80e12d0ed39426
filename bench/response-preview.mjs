// Opening Preview on a large answer in the real window: the longest stretch
// the window's thread was blocked (the longest gap between the beats of a
// zero-delay timer) from the click on Preview until the frame has loaded and
// two frames have been drawn. The panel is measured with a 10 MB JSON answer
// and a 10 MB HTML page; beside it, the floor for choosing how much the
// preview is given: a bare sandboxed frame of the same kind, appended to the
// same page, given the first 64 KB to 10 MB of each document.
//
// usage: xvfb-run -a node bench/response-preview.mjs [megabytes] [runs]
//   the real window of the test build (build/test/vorq, or VORQ_TEST_BINARY)
import { cpus, loadavg } from 'node:os';
import { createServer } from 'vite';
import { settled } from './support/pageSettled.mjs';

const megabytes = Number(process.argv[2] ?? 10);
const runs = Number(process.argv[3] ?? 3);
const floorSizes = [0.0625, 0.125, 0.25, 0.5, 1, megabytes];

const vite = await createServer({ configFile: false, server: { middlewareMode: true, hmr: false }, appType: 'custom', logLevel: 'error' });
const { DesktopApp } = await vite.ssrLoadModule('/tests/e2e/desktop/harness.ts');

// In the page: the two answers, kept on the window for the runs.
function makeAnswers(size) {
  const json = [];
  for (let i = 0, length = 2; length < size; i += 1) {
    const item = JSON.stringify({ id: `item-${i}`, name: `Item ${i} é "q"`, price: i * 1.25, tags: ['a', 'b'], nested: { ok: i % 2 === 0, list: [1, 2, 3] } });
    json.push(item);
    length += item.length + 1;
  }
  const rows = [];
  for (let i = 0, length = 0; length < size; i += 1) {
    const row = `<div class="row"><span>Item ${i}</span> <b>é</b> <a href="#r${i}">link</a> <code>${i * 7}</code></div>\n`;
    rows.push(row);
    length += row.length;
  }
  window.benchAnswers = {
    json: `[${json.join(',')}]`,
    html: `<!DOCTYPE html><html><head><title>rows</title></head><body>${rows.join('')}</body></html>`,
  };
  return { json: window.benchAnswers.json.length, html: window.benchAnswers.html.length };
}

// In the page: shows an answer in the panel (while the Headers view is open).
function showAnswer(kind) {
  const body = kind === 'none' ? '<p>small</p>' : window.benchAnswers[kind];
  window.vorqResponsesHost.show({
    entry: {
      response: { status: 200, statusText: 'OK', ok: true, timeMs: 1, sizeBytes: body.length, headers: { a: '1' }, body, contentType: kind === 'json' ? 'application/json' : 'text/html' },
      errorMessage: null,
      failedRequest: null,
      cancelled: false,
    },
  });
}

// In the page: clicks the view button whose label starts with `label`.
function clickView(label) {
  const tab = [...document.querySelectorAll('[role="tab"]')].find((element) => element.textContent.startsWith(label));
  if (!tab) throw new Error(`no ${label} button`);
  tab.click();
}

// In the page: runs `act` (the name of one of the acts below, with `arg`)
// while a zero-delay timer beats, until `frame` has loaded and two frames
// were drawn after it; answers the longest gap between beats and the time.
function longestBlock({ act, arg }) {
  return new Promise((resolve) => {
    let longest = 0;
    let last = performance.now();
    let running = true;
    const beat = () => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
      if (running) setTimeout(beat, 0);
    };
    setTimeout(beat, 0);
    const started = performance.now();
    const finish = () =>
      requestAnimationFrame(() =>
        requestAnimationFrame(() =>
          setTimeout(() => {
            running = false;
            resolve({ longest, total: performance.now() - started });
          }, 0),
        ),
      );
    const watch = (frame) => frame.addEventListener('load', finish, { once: true });
    setTimeout(() => {
      if (act === 'panel') {
        const tab = [...document.querySelectorAll('[role="tab"]')].find((element) => element.textContent === 'Preview');
        tab.click();
        const find = () => {
          const frame = document.querySelector('iframe[title="Response Preview"]');
          if (frame) watch(frame);
          else requestAnimationFrame(find);
        };
        find();
      } else {
        // The bare frame: the same sandbox and styles, the document's first `arg.bytes`.
        const frame = document.createElement('iframe');
        frame.setAttribute('sandbox', 'allow-scripts');
        frame.style.cssText = 'position:fixed;left:0;top:0;width:800px;height:500px;border:0;z-index:9999';
        watch(frame);
        frame.srcdoc = window.benchAnswers[arg.kind].slice(0, Math.round(arg.megabytes * 1048576));
        document.body.appendChild(frame);
        window.benchFrame = frame;
      }
    }, 20);
  });
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = (values) => `${Math.min(...values).toFixed(0)}–${Math.max(...values).toFixed(0)}`;

const app = await DesktopApp.launch();
try {
  await app.execute(() => {
    history.pushState({}, '', '/test-responses');
    dispatchEvent(new PopStateEvent('popstate'));
  });
  await app.waitFor(() => window.vorqResponsesHost !== undefined);
  const lengths = await app.execute(makeAnswers, megabytes * 1048576);
  await app.execute(showAnswer, 'none');
  await app.waitFor(() => document.querySelectorAll('[role="tab"]').length > 0);
  await app.execute(clickView, 'Headers');

  const panel = { json: [], html: [] };
  const note = {};
  for (let run = 0; run < runs; run += 1) {
    for (const kind of ['json', 'html']) {
      await app.execute(showAnswer, kind);
      await app.execute(settled, 300);
      const { longest } = await app.execute(longestBlock, { act: 'panel' });
      panel[kind].push(longest);
      note[kind] = await app.execute(() => document.querySelector('.vq-response-preview-cut')?.textContent ?? 'whole body');
      await app.execute(clickView, 'Headers');
      await app.execute(settled, 300);
    }
  }

  const floor = { json: new Map(), html: new Map() };
  for (let run = 0; run < runs; run += 1) {
    for (const kind of ['json', 'html']) {
      for (const size of floorSizes) {
        const { longest } = await app.execute(longestBlock, { act: 'floor', arg: { kind, megabytes: size } });
        floor[kind].set(size, [...(floor[kind].get(size) ?? []), longest]);
        await app.execute(() => window.benchFrame.remove());
        await app.execute(settled, 300);
      }
    }
  }

  console.log(`real window; load average ${loadavg()[0].toFixed(1)} on ${cpus().length} CPUs; ${runs} runs each`);
  for (const kind of ['json', 'html']) {
    const list = panel[kind];
    console.log(
      `Preview opened on a ${(lengths[kind] / 1048576).toFixed(1)} MB ${kind.toUpperCase()} answer: longest block median ${median(list).toFixed(0)} ms (${range(list)}); "${note[kind]}"`,
    );
  }
  for (const kind of ['json', 'html']) {
    const cells = floorSizes.map((size) => `${size} MB ${median(floor[kind].get(size)).toFixed(0)} ms`);
    console.log(`  floor, a bare sandboxed frame given the first part of the ${kind.toUpperCase()} answer: ${cells.join(', ')}`);
  }
} finally {
  await app.quit();
  await vite.close();
}
