// Memory with a large answer on screen: the whole process tree of the real
// window (the program, its web process and its network process) signed in on
// the workspace page with a 10 MB JSON answer shown in the response panel,
// beside the reference floor, a bare WebKitGTK page, measured the same way.
// Each figure is the median of samples taken over four seconds, summed over
// the tree from /proc/<pid>/smaps_rollup: PSS (shared pages split between
// their users) and USS (private pages only), and anonymous memory (heaps,
// which no other process's mapping of the same libraries changes; PSS and
// USS fall as other web processes on the machine share WebKit's pages, so the
// floor is measured before and after the app and its mean taken, and the
// count of such processes is printed). Both sides are sampled twice,
// after the same idle times (counted from the answer on screen, and from the
// floor's page shown): early, while the garbage of showing the answer may
// still be waiting for the engine's collector and allocator, and settled,
// once they have had their timers' chance to run (no page can ask for a
// collection).
//
// usage: flock /tmp/vorq-desktop.lock xvfb-run -a node bench/answer-memory.mjs [--runs 1] [--compare other/vorq]
//   VORQ_TEST_BINARY: the app (default build/test/vorq)
//   --compare: a second build of the app, measured in the same runs (the
//     order of the two alternates from run to run), e.g. the build before a change
//   ANSWER_SETTLE_MS: the idle time before the early samples (default 3000)
//   ANSWER_SETTLED_MS: the idle time before the settled samples (default 20000)
//   the floor: build/reference/vorq, built by
//   BUILD_DIR=$PWD/build/reference sh ../shared/reference/build.sh
// Needs port 8787 (the stand-in service the test build talks to).
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createServer as createNetServer } from 'node:net';
import { loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { createServer } from 'vite';

const { values: options } = parseArgs({
  options: {
    reference: { type: 'string', default: 'build/reference/vorq' },
    runs: { type: 'string', default: '1' },
    compare: { type: 'string' },
  },
});
const GOAL = 1.2;
const EARLY_MS = Number(process.env.ANSWER_SETTLE_MS ?? 3000);
const SETTLED_MS = Number(process.env.ANSWER_SETTLED_MS ?? 20000);
const appBinaries = [resolve(process.env.VORQ_TEST_BINARY ?? 'build/test/vorq'), ...(options.compare ? [resolve(options.compare)] : [])];
const floorBinary = resolve(options.reference);
if (!existsSync(floorBinary)) {
  console.error(`no floor at ${floorBinary}; build it: BUILD_DIR=$PWD/build/reference sh ../shared/reference/build.sh`);
  process.exit(2);
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function children(pid) {
  try {
    return readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').trim().split(/\s+/).filter(Boolean).map(Number);
  } catch {
    return [];
  }
}

/** Every process below `pid`, not `pid` itself. */
function descendants(pid) {
  const all = children(pid);
  for (let i = 0; i < all.length; i++) all.push(...children(all[i]));
  return all;
}

/**
 * PSS and USS in MiB, summed over the processes below `rootPid` (the driver
 * that launched the window), and PSS by process name.
 */
function treeMemory(rootPid) {
  let pss = 0;
  let uss = 0;
  let anon = 0;
  const byName = {};
  for (const pid of descendants(rootPid)) {
    let rollup = '';
    try {
      rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    } catch {
      continue;
    }
    const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0);
    pss += field('Pss');
    uss += field('Private_Clean') + field('Private_Dirty');
    anon += field('Anonymous');
    const name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
    byName[name] = (byName[name] ?? 0) + field('Pss') / 1024;
  }
  return { pss: pss / 1024, uss: uss / 1024, anon: anon / 1024, byName };
}

/**
 * Web processes on the machine outside the tree: each maps the same WebKit
 * libraries, and the more there are, the less of those pages PSS and USS
 * charge to the tree (anonymous memory is not shared that way).
 */
function webProcessesElsewhere(rootPid) {
  const ours = new Set(descendants(rootPid).map(String));
  let count = 0;
  for (const pid of readdirSync('/proc')) {
    if (!/^\d+$/.test(pid) || ours.has(pid)) continue;
    try {
      if (readFileSync(`/proc/${pid}/comm`, 'utf8').trim() === 'WebKitWebProces') count += 1;
    } catch {
      // gone meanwhile
    }
  }
  return count;
}

/** Medians of samples every 250 ms for `ms`. */
async function sampleMemory(rootPid, ms = 4000) {
  const samples = [];
  for (const end = Date.now() + ms; Date.now() < end; await sleep(250)) samples.push(treeMemory(rootPid));
  const middle = samples.toSorted((a, b) => a.pss - b.pss)[Math.floor(samples.length / 2)];
  return {
    pss: middle.pss,
    uss: median(samples.map((s) => s.uss)),
    anon: median(samples.map((s) => s.anon)),
    byName: middle.byName,
    webProcessesElsewhere: webProcessesElsewhere(rootPid),
  };
}

/** The early and settled samples, `EARLY_MS` and `SETTLED_MS` after `since`. */
async function idleSamples(rootPid, since) {
  await sleep(since + EARLY_MS - Date.now());
  const early = await sampleMemory(rootPid);
  await sleep(since + SETTLED_MS - Date.now());
  const settled = await sampleMemory(rootPid);
  return { early, settled };
}

function freePort() {
  return new Promise((done) => {
    const server = createNetServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

/** The floor: a bare WebKitGTK page with one bridge call, launched through WebKitWebDriver as the app is. */
async function measureFloor() {
  const home = mkdtempSync(join(tmpdir(), 'vorq-bench-floor-'));
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    stdio: 'ignore',
    env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, '.local/share'), XDG_CONFIG_HOME: join(home, '.config'), XDG_CACHE_HOME: join(home, '.cache'), GSETTINGS_BACKEND: 'memory', VORQ_AUTOLOAD: '1' },
  });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const response = await fetch(`${base}${path}`, { method, headers: { 'Content-Type': 'application/json' }, body: body && JSON.stringify(body) });
    return (await response.json()).value;
  };
  try {
    for (let i = 0; ; i++) {
      try {
        if ((await fetch(`${base}/status`)).ok) break;
      } catch {
        // not listening yet
      }
      if (i > 100) throw new Error('WebKitWebDriver did not start');
      await sleep(100);
    }
    const session = await call('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: floorBinary, args: ['--automation'] } } },
    });
    const ready = "return document.getElementById('hello')?.textContent.startsWith('Hello from') ?? false";
    for (let i = 0; !(await call('POST', `/session/${session.sessionId}/execute/sync`, { script: ready, args: [] })); i++) {
      if (i > 300) throw new Error('the floor showed no page');
      await sleep(100);
    }
    const memory = await idleSamples(driver.pid, Date.now());
    await call('DELETE', `/session/${session.sessionId}`).catch(() => {});
    return memory;
  } finally {
    driver.kill();
    await sleep(500);
    rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
}

const vite = await createServer({ configFile: false, server: { middlewareMode: true, hmr: false }, appType: 'custom', logLevel: 'error' });
const { DesktopApp } = await vite.ssrLoadModule('/tests/e2e/desktop/harness.ts');
const { startVorqService } = await vite.ssrLoadModule('/tests/vorq-service/server.mjs');
const { startTargetServer } = await vite.ssrLoadModule('/tests/e2e/fixtures/targetServer.ts');

const CODE = '246802';
const MOBILE = '09125557777';

/** The app signed in on the workspace page with the target's 10 MB answer in the response panel. */
async function measureApp(target, binary) {
  const service = await startVorqService({ port: 8787, signInCode: CODE, log: () => {} });
  let app;
  try {
    const { member } = service.createSession(MOBILE);
    const workspace = [...service.store.workspaces.values()].find((candidate) => candidate.owner_id === member.id);
    const project = service.store.createProject(workspace.id, { name: 'Payments' });
    service.store.createEnvironment(project.id, { name: 'base', value: target.base });
    const folder = service.store.createFolder(project.id, null, 'Orders');
    service.store.createRequest(folder.id, { name: 'Big answer', url: '{{base}}/big' });
    app = await DesktopApp.launch({ binary });

    const element = async (css) => {
      await app.waitFor(new Function(`return !!document.querySelector(${JSON.stringify(css)})`));
      return Object.values(await app.command('POST', '/element', { using: 'css selector', value: css }))[0];
    };
    const clickText = async (css, text) => {
      const find = `return [...document.querySelectorAll(${JSON.stringify(css)})].find((el) => !el.disabled && el.textContent.trim() === ${JSON.stringify(text)})`;
      await app.waitFor(new Function(`return !!(function () { ${find} })()`));
      await app.execute(new Function(`(function () { ${find} })().click()`));
    };

    await app.waitFor(() => location.pathname === '/login');
    await app.command('POST', `/element/${await element('input[aria-label="Phone number"]')}/value`, { text: MOBILE });
    await clickText('button', 'Send verification code');
    await app.waitFor(() => document.body.innerText.includes('Enter the 6-digit code'));
    const focused = await app.command('GET', '/element/active');
    await app.command('POST', `/element/${Object.values(focused)[0]}/value`, { text: CODE });
    await clickText('button', 'Verify & continue');
    await app.waitFor(() => location.pathname === '/' && !!document.querySelector('.vq-workspace-toolbar__name'));
    await clickText('.vq-tree-row', 'Payments');
    await clickText('.vq-tree-row', 'Orders');
    await app.waitFor(() => [...document.querySelectorAll('.vq-tree-row')].some((row) => row.textContent.includes('Big answer')));
    await app.execute(() => [...document.querySelectorAll('.vq-tree-row')].find((el) => el.textContent.includes('Big answer')).click());
    await app.waitFor(() => (document.querySelector('input[aria-label="URL"]')?.value ?? '') === '{{base}}/big');
    await sleep(3000);
    const beforeSend = await sampleMemory(app.driver.pid);
    await clickText('button', 'Send');
    // On screen: the panel's editor draws the answer's first item.
    await app.waitFor(() => (document.querySelector('[aria-label="Response"] .view-lines')?.textContent ?? '').replace(/\u00a0/g, ' ').includes('"name": "item 0"'), 60_000);
    const shownAt = Date.now();
    const sizeText = await app.execute(() => document.querySelector('[aria-label="Response"]')?.textContent.match(/[\d.]+ MB/)?.[0] ?? '?');
    const memory = await idleSamples(app.driver.pid, shownAt);
    const stillShown = await app.execute(() =>
      (document.querySelector('[aria-label="Response"] .view-lines')?.textContent ?? '').replace(/\u00a0/g, ' ').includes('"name": "item 0"'),
    );
    if (!stillShown) throw new Error('the answer left the screen while memory was sampled');
    return { ...memory, sizeText, beforeSend, binary };
  } finally {
    await app?.quit();
    await service.close();
  }
}

function meanFloor(a, b) {
  const mean = (x, y) => ({ pss: (x.pss + y.pss) / 2, uss: (x.uss + y.uss) / 2, anon: (x.anon + y.anon) / 2, byName: x.byName });
  return { early: mean(a.early, b.early), settled: mean(a.settled, b.settled) };
}

const target = await startTargetServer();
const results = [];
try {
  for (let run = 0; run < Number(options.runs); run++) {
    // The floor on both sides of the app, so that what else runs on the
    // machine meanwhile weighs on both alike.
    const floorBefore = await measureFloor();
    const order = run % 2 === 0 ? appBinaries : appBinaries.toReversed();
    const apps = [];
    for (const binary of order) apps.push(await measureApp(target, binary));
    const floorAfter = await measureFloor();
    results.push({ floor: meanFloor(floorBefore, floorAfter), floors: [floorBefore, floorAfter], apps: appBinaries.map((binary) => apps.find((app) => app.binary === binary)) });
  }
} finally {
  await target.close();
  await vite.close();
}

const mib = (value) => `${value.toFixed(0)} MiB`;
const parts = (byName) => Object.entries(byName).map(([name, value]) => `${name} ${mib(value)}`).join(', ');
const ratio = (app, floor, kind) => app[kind] / floor[kind];
const when = { early: `${EARLY_MS / 1000} s`, settled: `${SETTLED_MS / 1000} s` };
console.log(`load average ${loadavg().map((value) => value.toFixed(1)).join(' ')}; goal: PSS ≤ ${GOAL} × the floor`);
const sampleText = (sample) => `PSS ${mib(sample.pss)}, USS ${mib(sample.uss)}, anonymous ${mib(sample.anon)} [${sample.webProcessesElsewhere} other web processes on the machine]`;
for (const [run, { floor, floors, apps }] of results.entries()) {
  for (const [index, side] of ['before', 'after'].entries()) {
    console.log(`run ${run + 1}: floor ${side} the app: after ${when.early}: ${sampleText(floors[index].early)}; after ${when.settled}: ${sampleText(floors[index].settled)} (${parts(floors[index].settled.byName)})`);
  }
  for (const app of apps) {
    console.log(`  ${app.binary} with a ${app.sizeText} answer on screen, before the send: ${sampleText(app.beforeSend)} (${parts(app.beforeSend.byName)})`);
    for (const stage of ['early', 'settled']) {
      const figure = ratio(app[stage], floor[stage], 'pss');
      console.log(
        `    after ${when[stage]}: ${sampleText(app[stage])}; ratio to the mean floor: PSS ${figure.toFixed(2)} × ` +
          `(goal ≤ ${GOAL} ×: ${figure <= GOAL ? 'met' : 'missed'}), USS ${ratio(app[stage], floor[stage], 'uss').toFixed(2)} ×, anonymous ${ratio(app[stage], floor[stage], 'anon').toFixed(2)} × (${parts(app[stage].byName)})`,
      );
    }
  }
}
if (results.length > 1) {
  for (const [index, binary] of appBinaries.entries()) {
    const median_ = (stage) => median(results.map(({ floor, apps }) => ratio(apps[index][stage], floor[stage], 'pss'))).toFixed(2);
    console.log(`median PSS ratio over ${results.length} runs, ${binary}: after ${when.early} ${median_('early')} ×, after ${when.settled} ${median_('settled')} × (goal ≤ ${GOAL} ×)`);
  }
}
