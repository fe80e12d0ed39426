// Request editors in Chromium: keystroke to paint in a 300-row parameter
// table (beside a 20-row one) and in a 5 MB JSON body, the cost of one
// pointer move over a 4,000-character URL, the code editor's cold load from
// the app's assets, a project of 1,000 variables drawn in the environment
// manager, and ten keystrokes in one of its values beside the same in a
// project of two. Beside the table, its floor: the same keystrokes, measured
// the same way in the same browser, in the app's own page as drawn saved
// without its script (the same DOM, styles and fonts), and in static inputs
// of another style.
// Runs the test-build editors page against the stand-in service; every line
// prints the figure beside its goal.
//
// Each keystroke gives two figures: key to paint (the key's event time to the
// frame after the next paint), which in headless Chromium mostly waits for
// the next frame, and the time worked (the key's event time to after every
// listener of its input event and the microtasks they queued).
//
// `desktop` measures the table's keystrokes in the real window instead (what
// users run): build/test/vorq (or VORQ_TEST_BINARY), beside another executable
// when one is given, under `xvfb-run`, with the stand-in service on port 8787.
// The floors are loaded into the same window after the app's figure; one more
// is that page with its focused field alone handed to React, and each key's
// time is split into its steps, app beside floor.
//
// `desktop-body` measures only the keys beside a large body in the workspace
// page.
//
// usage: node bench/editors.mjs [desktop|desktop-body [other executable]]
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { createServer } from 'vite';
import { startVorqService } from '../tests/vorq-service/server.mjs';
import { buildAndServePage } from './support/builtPage.mjs';
import { reactFieldScript } from './support/reactFieldBundle.mjs';
import { loadScriptlessPage, saveScriptlessPage, staticInputsPage } from './support/scriptlessPage.mjs';

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] ?? NaN;
};
const ms = (value) => `${value.toFixed(1)} ms`;
const summary = (values) => `p50 ${ms(percentile(values, 50))}, p95 ${ms(percentile(values, 95))}, max ${ms(Math.max(...values))} (${values.length} keys)`;
/** Both figures of a run of keys. */
const keySummary = ({ delays, work }) => `to paint ${summary(delays)}; worked p50 ${ms(percentile(work, 50))}, p95 ${ms(percentile(work, 95))}`;
/** The app's p95s over the floor's, to paint and worked. */
const ratios = (app, floor) =>
  `${(percentile(app.delays, 95) / percentile(floor.delays, 95)).toFixed(2)} × to paint, ${(percentile(app.work, 95) / percentile(floor.work, 95)).toFixed(2)} × worked`;
const typedKeys = 'abcdefghijklmnopqrstuvwxyz0123';
/** Every figure is taken over the keys typed this many times over: over 30 keys alone, a p95 is the second-slowest key. */
const ROUNDS = 3;

/**
 * Per keystroke, in the page: key to paint (the key's event time to the frame
 * after the next paint) and the time worked (to after every listener of the
 * key's input event and the microtasks they queued), the same measures in
 * Chromium and in the real window.
 */
function recordKeyDelays() {
  window.keyDelays = [];
  window.keyWork = [];
  // Once a page: a second set of listeners would count each key again.
  if (window.keyDelaysRecorded) return;
  window.keyDelaysRecorded = true;
  let typed = null;
  window.addEventListener(
    'keydown',
    (event) => {
      const start = event.timeStamp;
      typed = start;
      requestAnimationFrame(() => setTimeout(() => window.keyDelays.push(performance.now() - start), 0));
    },
    true,
  );
  // The window's bubbling listener comes after the page's own.
  window.addEventListener('input', () => {
    if (typed === null) return;
    const start = typed;
    typed = null;
    queueMicrotask(() => window.keyWork.push(performance.now() - start));
  });
}

/**
 * Where each keystroke's time goes, in the real window, from the key's event
 * time: after the page's keydown handlers (a listener on the body, added
 * after the page's own), after the browser has put the character in (the
 * input event's first listener), after the page's input handlers and their
 * microtasks, and the start of the next frame (its animation frame
 * callbacks); key to paint is the last step.
 */
function recordKeyPhases() {
  window.keyPhases = [];
  if (window.keyPhasesRecorded) return;
  window.keyPhasesRecorded = true;
  let key = null;
  const reached = (step) => {
    if (key !== null && key[step] === undefined) key[step] = performance.now() - key.start;
  };
  window.addEventListener(
    'keydown',
    (event) => {
      const current = { start: event.timeStamp };
      key = current;
      window.keyPhases.push(current);
      requestAnimationFrame(() => (current.frame = performance.now() - current.start));
    },
    true,
  );
  document.body.addEventListener('keydown', () => reached('keyHandled'));
  window.addEventListener('input', () => reached('inserted'), true);
  window.addEventListener('input', () => queueMicrotask(() => reached('inputHandled')));
}

const mean = (values) => values.reduce((sum, value) => sum + value, 0) / values.length;

/** The mean time of each step of a key, app beside floor. */
function phaseSummary(app, floor) {
  const steps = [
    ['keydown handlers', 'keyHandled'],
    ['the character put in', 'inserted'],
    ['input handlers', 'inputHandled'],
    ['to the frame', 'frame'],
  ];
  const ends = ({ phases, delays }) => {
    const at = steps.map(([, name]) => mean(phases.map((key) => key[name]).filter((value) => value !== undefined)));
    return [...at, mean(delays)];
  };
  const lengths = (points) => points.map((point, index) => point - (index === 0 ? 0 : points[index - 1]));
  const [mine, theirs] = [lengths(ends(app)), lengths(ends(floor))];
  return [...steps.map(([label]) => label), 'the frame and its paint']
    .map((label, index) => `${label} ${mine[index].toFixed(1)} | ${theirs[index].toFixed(1)}`)
    .join('; ');
}

/**
 * How long every page is left alone before its keys: the figures are of
 * keystrokes in a page that has settled. For some seconds after it loads,
 * the app's page in the real window has work of its own (stretches of about
 * 15 ms on the main thread, unseen by its script's timers and frames) that
 * lengthens one key in ten; a page without script has none of it. The
 * floors wait just as long.
 */
const SETTLE_MS = 8000;

/** The figures of several runs of keys together. */
const joined = (runs) => ({ delays: runs.flatMap((run) => run.delays), work: runs.flatMap((run) => run.work) });

if (process.argv[2] === 'desktop' || process.argv[2] === 'desktop-body') {
  const bodyOnly = process.argv[2] === 'desktop-body';
  const vite = await createServer({ configFile: false, server: { middlewareMode: true, hmr: false, ws: false }, appType: 'custom', logLevel: 'error' });
  const { DesktopApp, APP_BINARY } = await vite.ssrLoadModule('/tests/e2e/desktop/harness.ts');
  const binaries = [APP_BINARY, ...(process.argv[3] ? [resolve(process.argv[3])] : [])];
  const service = await startVorqService({ port: 8787, log: () => {} });
  const sleep = (wait) => new Promise((done) => setTimeout(done, wait));
  /** The keys typed into the focused field, measured in the page. */
  const typeRounds = async (app) => {
    await sleep(SETTLE_MS);
    await app.execute(recordKeyDelays);
    await app.execute(recordKeyPhases);
    for (let round = 0; round < ROUNDS; round++) {
      for (const key of typedKeys) {
        await app.pressKeys(key);
        await sleep(40);
      }
    }
    await sleep(300);
    return app.execute(() => ({ delays: window.keyDelays, work: window.keyWork, phases: window.keyPhases }));
  };
  /** The same keys in a page with no script, written into the same window. */
  const typeInScriptless = async (app, html) => {
    await app.navigate('about:blank');
    if (!(await app.execute(loadScriptlessPage, html))) throw new Error('the floor page has no field to type into');
    await sleep(500);
    return typeRounds(app);
  };
  /**
   * The same keys in that page with the focused field alone handed to React:
   * the least a React page does for a field drawn with a coloured copy.
   */
  const fieldScript = await reactFieldScript();
  const typeInReactField = async (app, html) => {
    await app.navigate('about:blank');
    if (!(await app.execute(loadScriptlessPage, html))) throw new Error('the floor page has no field to type into');
    await app.execute((code) => {
      const script = document.createElement('script');
      script.textContent = code;
      document.head.append(script);
    }, fieldScript);
    if (!(await app.execute(() => window.mountReactField()))) throw new Error('the React field did not take the focus');
    await sleep(500);
    return typeRounds(app);
  };
  /**
   * A project whose requests carry a 10 MB JSON body and a small one, with a
   * header row each, for keys typed in the workspace page beside the body.
   */
  const LARGE_BODY_BYTES = 10_000_000;
  const largeBody = (() => {
    const items = [];
    for (let size = 2, id = 0; size < LARGE_BODY_BYTES; id++) {
      const item = JSON.stringify({ id, name: `item-${id}`, tag: 'abcdefgh', tags: ['a', 'b'], nested: { ok: true } }, null, 2);
      items.push(item);
      size += item.length + 2;
    }
    return `[\n${items.join(',\n')}\n]`;
  })();
  const seedBodies = (workspaceId) => {
    const project = service.store.createProject(workspaceId, { name: 'Payloads' });
    const folder = service.store.createFolder(project.id, null, 'Uploads');
    const headers = JSON.stringify([{ key: 'X-Trace', value: 'abc', disabled: false, order: 1, status: 1 }]);
    for (const [name, body] of [['Large body', largeBody], ['Small body', '{"a": 1}']]) {
      service.store.createRequest(folder.id, { name, method: 'POST', url: 'http://127.0.0.1:9/upload', body_type: 'json', body, headers });
    }
  };
  /** Clicks the first element of `css` whose text is `text`, once it is there. */
  const clickText = async (app, css, text) => {
    const click = (selector, label) => {
      const match = [...document.querySelectorAll(selector)].find((element) => element.textContent.trim() === label);
      match?.click();
      return match !== undefined;
    };
    for (let tries = 0; !(await app.execute(click, css, text)); tries++) {
      if (tries > 600) throw new Error(`${text} never shown`);
      await sleep(100);
    }
  };
  /** Puts the caret at the end of the first field of `css` (the URL or a header's value). */
  const focusField = async (app, css) => {
    const focus = (selector) => {
      const field = document.querySelector(selector);
      field?.focus();
      field?.setSelectionRange(field.value.length, field.value.length);
      return !!field && document.activeElement === field;
    };
    for (let tries = 0; !(await app.execute(focus, css)); tries++) {
      if (tries > 600) throw new Error(`${css} never shown`);
      await sleep(100);
    }
    await sleep(300);
  };
  /**
   * In the workspace page, with the request's body open in the body editor:
   * keys in the URL, then in a header's value; the URL beside a small body.
   */
  const typeBesideBodies = async (app, origin, workspaceId) => {
    await app.navigate(`${origin}/?workspace=${workspaceId}`);
    await clickText(app, '.vq-tree-row', 'Payloads');
    await clickText(app, '.vq-tree-row', 'Uploads');
    const openRequest = async (name) => {
      await clickText(app, '.vq-tree-row .vq-tree-name', name);
      const shown = new Function(`return document.querySelector('input[aria-label="Request name"]')?.value === ${JSON.stringify(name)}`);
      await app.waitFor(shown, 60_000);
    };
    await openRequest('Large body');
    const openSubTab = async (id) => {
      for (let tries = 0; !(await app.execute((selector) => !!document.querySelector(selector)?.click() || !!document.querySelector(selector), `#vq-editor-tab-${id}`)); tries++) {
        if (tries > 600) throw new Error(`the ${id} sub-tab never shown`);
        await sleep(100);
      }
    };
    await openSubTab('body');
    await app.waitFor(() => !!document.querySelector('.vq-body .monaco-editor .view-lines'), 60_000);
    await focusField(app, 'input[aria-label="URL"]');
    const url = await typeRounds(app);
    await openSubTab('headers');
    await focusField(app, '.vq-kv-row input[aria-label="Value"]');
    const header = await typeRounds(app);
    await openRequest('Small body');
    await focusField(app, 'input[aria-label="URL"]');
    const smallUrl = await typeRounds(app);
    return { url, header, smallUrl };
  };
  let session = 0;
  /**
   * In one fresh window: keystrokes at the end of the value in row 150 of a
   * 300-row table, then the same in the floors (that page as drawn, saved
   * without its script; static inputs), then in row 10 of a 20-row table.
   */
  const measureWindow = async (binary) => {
    session += 1;
    const { token, member } = service.createSession(`0912888${String(session).padStart(4, '0')}`);
    const workspaceId = service.store.workspaceList(member.id).workspaces[0].id;
    const app = await DesktopApp.launch({ binary });
    try {
      await app.setWindowRect(1440, 900);
      await app.waitFor(() => document.readyState === 'complete');
      const origin = await app.execute(() => location.origin);
      await app.execute((stored) => localStorage.setItem('memberSession', stored), JSON.stringify({ member_token: token }));
      const openTable = async (rows, row) => {
        await app.navigate(`${origin}/test-editors?workspace=${workspaceId}&rows=${rows}`);
        await app.waitFor(() => typeof window.editorReadyAt === 'number', 60_000);
        await sleep(500);
        await app.execute((index) => {
          const section = document.querySelector('[aria-label="Params"]');
          section.parentElement.scrollTop += section.querySelector('.vq-kv-head').getBoundingClientRect().bottom + index * 34 - 400;
        }, row);
        // Long tables draw only the rows near the view: the row comes once the scroll has drawn it.
        const focusValue = (index) =>
          app.execute((at) => {
            const key = document.querySelector(`[aria-label="Params"] input[aria-label="param"][value="key${at}"]`);
            const value = key?.closest('.vq-kv-row').querySelector('input[aria-label="value"]');
            value?.focus();
            value?.setSelectionRange(value.value.length, value.value.length);
            return value !== undefined && document.activeElement === value;
          }, index);
        for (let tries = 0; !(await focusValue(row)); tries++) {
          if (tries > 100) throw new Error(`row ${row} never drawn`);
          await sleep(100);
        }
        await sleep(300);
      };
      if (bodyOnly) {
        seedBodies(workspaceId);
        return { bodies: await typeBesideBodies(app, origin, workspaceId) };
      }
      await openTable(300, 150);
      const drawn = await app.execute(saveScriptlessPage);
      const long = await typeRounds(app);
      const floor = await typeInScriptless(app, drawn);
      const reactField = await typeInReactField(app, drawn);
      const one = await typeInScriptless(app, staticInputsPage(1));
      const thirty = await typeInScriptless(app, staticInputsPage(30));
      await openTable(20, 10);
      const short = await typeRounds(app);
      seedBodies(workspaceId);
      const bodies = await typeBesideBodies(app, origin, workspaceId);
      return { long, short, floor, reactField, one, thirty, bodies };
    } finally {
      await app.quit();
    }
  };
  // Given a second executable, the two run one after the other.
  const figures = [];
  try {
    for (const binary of binaries) figures.push(await measureWindow(binary));
  } finally {
    await service.close();
    await vite.close();
  }
  /** The table's figures and their floors, as the window measured them. */
  const printTable = ({ long, short, floor, reactField, one, thirty }) => {
    console.log(`  300-row table (goal p95 ≤ 1.5 × its page without script): ${keySummary(long)}`);
    console.log(`  the same page as drawn, without its script: ${keySummary(floor)}`);
    console.log(`  ratio, 300-row table over its page without script: ${ratios(long, floor)}`);
    console.log(`  where a key's time goes, mean ms, 300-row table | its page without script: ${phaseSummary(long, floor)}`);
    console.log(`  that page with its focused field alone under React (a controlled input and its coloured copy): ${keySummary(reactField)}`);
    console.log(`  ratio, 300-row table over that React field: ${ratios(long, reactField)}; where a key's time goes, table | React field: ${phaseSummary(long, reactField)}`);
    console.log(`  20-row table: ${keySummary(short)}`);
    console.log(`  static inputs without script, 1 row: ${keySummary(one)}; 30 rows: ${keySummary(thirty)}`);
  };
  for (const [index, binary] of binaries.entries()) {
    const { bodies } = figures[index];
    console.log(`real window (${binary}), keystrokes in one field, ${ROUNDS * typedKeys.length} per figure:`);
    if (!bodyOnly) printTable(figures[index]);
    console.log(`  workspace page, a request with a ${(LARGE_BODY_BYTES / 1e6).toFixed(0)} MB JSON body open in the body editor (goal p95 ≤ 50 ms):`);
    console.log(`    URL: ${keySummary(bodies.url)}`);
    console.log(`    a header's value: ${keySummary(bodies.header)}`);
    console.log(`    URL of a request with a small body: ${keySummary(bodies.smallUrl)}`);
  }
  process.exit(0);
}

const service = await startVorqService({ port: 0, log: () => {} });
let mobile = 0;
function seed(variableCount) {
  mobile += 1;
  const { member, token } = service.createSession(`0912444${String(mobile).padStart(4, '0')}`);
  const [workspace] = service.store.workspaceList(member.id).workspaces;
  const project = service.store.createProject(workspace.id, { name: 'Bench' });
  service.store.createEnvironment(project.id, { name: 'host', value: 'example.test' });
  service.store.createEnvironment(project.id, { name: 'token', value: 'secret' });
  for (let i = 2; i < variableCount; i++) service.store.createEnvironment(project.id, { name: `var_${i}`, value: `value ${i}` });
  return { token, workspaceId: workspace.id };
}

process.env.VITE_API_BASE_URL = service.apiBaseUrl;
process.env.VITE_REALTIME_HOST = '127.0.0.1';
process.env.VITE_REALTIME_PORT = String(service.port);
process.env.VITE_REALTIME_USE_TLS = 'false';
process.env.VITE_TEST_PAGES = 'true';
const builtPage = await buildAndServePage('vorq-bench-editors-');
const origin = builtPage.url;

const profile = mkdtempSync(join(tmpdir(), 'vorq-bench-chromium-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  viewport: { width: 1440, height: 900 },
});
await context.route('**/*', (route) => (new URL(route.request().url()).hostname === '127.0.0.1' ? route.continue() : route.abort()));

async function open(query, variableCount = 2) {
  const { token, workspaceId } = seed(variableCount);
  const page = await context.newPage();
  await page.addInitScript((session) => localStorage.setItem('memberSession', session), JSON.stringify({ member_token: token }));
  await page.addInitScript(recordKeyDelays);
  await page.goto(`${origin}/test-editors?workspace=${workspaceId}${query}`);
  await page.getByRole('textbox', { name: 'Value of host' }).waitFor({ timeout: 60_000 });
  return page;
}

/** Waits until the page has settled: the code editors load after the first screen and would share the keystrokes' frames. */
async function settle(page) {
  await page.waitForFunction(() => typeof window.editorReadyAt === 'number', null, { timeout: 60_000 });
  await page.waitForTimeout(500);
}

async function typeAndMeasure(page, text) {
  await page.evaluate(() => {
    window.keyDelays = [];
    window.keyWork = [];
  });
  for (const char of text) {
    await page.keyboard.type(char);
    await page.waitForTimeout(40);
  }
  await page.waitForTimeout(300);
  return page.evaluate(() => ({ delays: window.keyDelays, work: window.keyWork }));
}

/** The keys typed over into the focused field. */
async function typeRounds(page) {
  const runs = [];
  for (let round = 0; round < ROUNDS; round++) runs.push(await typeAndMeasure(page, typedKeys));
  return joined(runs);
}

/** The same keys in a page with no script, in a fresh page of the same browser. */
async function typeInScriptless(html) {
  const page = await context.newPage();
  if (!(await page.evaluate(loadScriptlessPage, html))) throw new Error('the floor page has no field to type into');
  await page.evaluate(recordKeyDelays);
  await page.waitForTimeout(SETTLE_MS);
  const figures = await typeRounds(page);
  await page.close();
  return figures;
}

const results = [];

/**
 * Keystrokes at the end of the value in row `row` of a table of `rows`, and
 * the page as drawn just before them, saved without its script.
 */
async function typeInTable(rows, row) {
  const page = await open(`&rows=${rows}`);
  await settle(page);
  const params = page.getByRole('region', { name: 'Params' });
  // Long tables draw only the rows near the view: bring the row there first.
  await params.evaluate((section, index) => {
    section.parentElement.scrollTop += section.querySelector('.vq-kv-head').getBoundingClientRect().bottom + index * 34 - 400;
  }, row);
  const field = params.locator('.vq-kv-row', { has: page.locator(`input[aria-label="param"][value="key${row}"]`) }).getByRole('textbox', { name: 'value' });
  await field.click();
  await page.keyboard.press('End');
  await page.waitForTimeout(300);
  const drawn = await page.evaluate(saveScriptlessPage);
  await page.waitForTimeout(SETTLE_MS);
  const figures = await typeRounds(page);
  await page.close();
  return { figures, drawn };
}

{
  // Beside a short table on the same page: what the rest of the page costs each keystroke.
  const long = await typeInTable(300, 150);
  const short = await typeInTable(20, 10);
  // The floors: the 300-row page as drawn without its script, and static inputs of another style.
  const floor = await typeInScriptless(long.drawn);
  const one = await typeInScriptless(staticInputsPage(1));
  const thirty = await typeInScriptless(staticInputsPage(30));
  results.push(['300-row table, keystroke (goal p95 ≤ 1.5 × its page without script)', keySummary(long.figures)]);
  results.push(['the same page as drawn, without its script', keySummary(floor)]);
  results.push(['ratio, 300-row table over its page without script', ratios(long.figures, floor)]);
  results.push(['20-row table', keySummary(short.figures)]);
  results.push(['static inputs without script', `1 row: ${keySummary(one)}; 30 rows: ${keySummary(thirty)}`]);
}

{
  const page = await open('&bodyBytes=5000000');
  const body = page.getByRole('region', { name: 'Body' });
  await body.locator('.monaco-editor .view-lines').waitFor({ timeout: 60_000 });
  await body.locator('.view-lines').click();
  const { delays } = await typeRounds(page);
  results.push(['5 MB JSON body, keystroke to paint (goal p95 ≤ 50 ms)', summary(delays)]);
  await page.close();
}

{
  const page = await open('&urlLength=4000');
  const url = page.getByRole('textbox', { name: 'URL', exact: true });
  const perMove = await url.evaluate((input) => {
    input.scrollLeft = input.scrollWidth;
    input.dispatchEvent(new Event('scroll'));
    const rect = input.getBoundingClientRect();
    const costs = [];
    for (let i = 0; i < 400; i++) {
      const x = rect.left + 10 + ((i * 7) % (rect.width - 20));
      const start = performance.now();
      input.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, clientX: x, clientY: rect.top + rect.height / 2 }));
      costs.push(performance.now() - start);
    }
    return costs;
  });
  results.push(['4,000-character URL, one pointer move (goal ≤ 4 ms)', `mean ${ms(perMove.reduce((a, b) => a + b, 0) / perMove.length)}, p95 ${ms(percentile(perMove, 95))}, max ${ms(Math.max(...perMove))} (${perMove.length} moves)`]);
  await page.close();
}

{
  const page = await open('');
  await page.waitForFunction(() => typeof window.editorReadyAt === 'number', null, { timeout: 60_000 });
  // From the first request for the editor's files (the loader, or the files
  // asked for beside it) to the first editor ready.
  const load = await page.evaluate(() => {
    const files = performance.getEntriesByType('resource').filter((entry) => entry.name.includes('/monaco/vs/'));
    const start = Math.min(...files.map((entry) => entry.startTime));
    return { ms: window.editorReadyAt - start, requests: files.length, bytes: files.reduce((sum, entry) => sum + entry.encodedBodySize, 0) };
  });
  results.push([
    'code editor cold load in Chromium, first request for its files to editor ready (goal ≤ 800 ms)',
    `${ms(load.ms)} (${load.requests} requests, ${(load.bytes / 1e6).toFixed(2)} MB)`,
  ]);
  await page.close();
}

{
  const { token, workspaceId } = seed(1000);
  const page = await context.newPage();
  await page.addInitScript((session) => {
    localStorage.setItem('memberSession', session);
    // The manager draws only the rows in view: shown once it counts all
    // 1,000 and the first rows are drawn.
    new MutationObserver(() => {
      if (window.rowsShownAt !== undefined || document.querySelector('.env-var-row') === null) return;
      if (/\b1000 variables\b/.test(document.querySelector('.vq-envs__sub')?.textContent ?? '')) window.rowsShownAt = performance.now();
    }).observe(document, { childList: true, subtree: true, characterData: true });
  }, JSON.stringify({ member_token: token }));
  // The tree may be fetched by a worker, whose requests the page's own
  // resource timing never lists: the browser's record of it is used instead.
  const treeAnswers = [];
  const onFinished = (request) => {
    if (/\/workspaces\/\d+/.test(request.url())) treeAnswers.push(request.timing());
  };
  context.on('requestfinished', onFinished);
  await page.goto(`${origin}/test-editors?workspace=${workspaceId}`);
  await page.waitForFunction(() => typeof window.rowsShownAt === 'number', null, { timeout: 60_000 });
  context.off('requestfinished', onFinished);
  const shownAt = await page.evaluate(() => performance.timeOrigin + window.rowsShownAt);
  const answer = treeAnswers.at(-1);
  if (!answer) throw new Error('the workspace tree was never fetched');
  const drawn = shownAt - (answer.startTime + answer.responseEnd);
  results.push(['1,000 variables, workspace answer to rows on screen (goal ≤ 300 ms)', ms(drawn)]);
  await page.close();
}

{
  // Each key waits for its paint, so the sum is what typing the ten keys costs.
  const typeTenKeys = async (variableCount) => {
    const page = await open('', variableCount);
    await page.getByText(`${variableCount} variables`).waitFor({ timeout: 60_000 });
    await settle(page);
    await page.getByRole('textbox', { name: 'Value of token' }).click();
    await page.keyboard.press('End');
    const { delays } = await typeAndMeasure(page, 'abcdefghij');
    await page.close();
    return delays.reduce((a, b) => a + b, 0);
  };
  const small = await typeTenKeys(2);
  const large = await typeTenKeys(1000);
  results.push([
    'environment manager, 10 keystrokes in one value, 1,000 variables vs 2 (goal ≤ 1.5 ×)',
    `${(large / small).toFixed(2)} × (${ms(large)} vs ${ms(small)}, keystroke to paint summed)`,
  ]);
}

for (const [label, figure] of results) console.log(`${label}: ${figure}`);

await context.close();
rmSync(profile, { recursive: true, force: true });
await builtPage.close();
await service.close();
