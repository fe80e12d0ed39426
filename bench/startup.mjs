// Start-up benchmark: the desktop app (test build) against the reference
// floor, a bare WebKitGTK page with one bridge call. Both are launched
// alternately through WebKitWebDriver with a fresh profile each time, and
// each launch is timed from the session request to its first screen in the
// page: the app's sign-in form, the floor's "#hello" reading "Hello from…".
// For the app, also when its page first called the back end, and when its
// code had taken the first screen over (the screen drawn ahead of time by
// the build is then live: the root has lost its "data-first-screen" mark).
// Samples the peak memory (PSS) of each process tree (the program and its
// WebKit processes). Prints medians and the app-to-floor ratios.
//
// usage: node bench/startup.mjs [--app build/test/vorq] [--reference build/reference/vorq] [--runs 9]
// The floor is built by the shared reference's build.sh
// (BUILD_DIR=$PWD/build/reference sh ../shared/reference/build.sh).
// Without a display, run it under xvfb-run.
import { existsSync, readFileSync, rmSync } from 'node:fs';
import { resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { sleep, startWebDriver } from './support/desktopWindow.mjs';

const { values: options } = parseArgs({
  options: {
    app: { type: 'string', default: 'build/test/vorq' },
    reference: { type: 'string', default: 'build/reference/vorq' },
    runs: { type: 'string', default: '9' },
  },
});
const runs = Number(options.runs);
const settleMs = 1500;
const readyTimeoutMs = 30_000;

const subjects = [
  {
    name: 'app',
    binary: resolve(options.app),
    // The test build writes when the page first reaches the back end.
    env: { VORQ_STARTUP_TRACE: '1' },
    ready: "return document.body?.innerText.includes('Send verification code') ?? false",
    live: "return !(document.getElementById('root')?.hasAttribute('data-first-screen') ?? true)",
  },
  {
    name: 'floor',
    binary: resolve(options.reference),
    // Under automation the floor loads its page only when asked to.
    env: { VORQ_AUTOLOAD: '1' },
    ready: "return document.getElementById('hello')?.textContent.startsWith('Hello from') ?? false",
  },
];
for (const subject of subjects) {
  if (!existsSync(subject.binary)) {
    console.error(`no ${subject.name} binary at ${subject.binary}`);
    if (subject.name === 'floor') console.error('build it: BUILD_DIR=$PWD/build/reference sh ../shared/reference/build.sh');
    process.exit(2);
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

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

function pssKiB(pid) {
  try {
    const match = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+) kB/m);
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

async function webdriver(base, method, path, body) {
  const response = await fetch(`${base}${path}`, {
    method,
    headers: body === undefined ? undefined : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = await response.json();
  if (!response.ok) throw new Error(`${method} ${path}: ${json.value?.error} ${json.value?.message}`);
  return json.value;
}

/**
 * One launch of `subject` in a fresh profile: milliseconds to its first
 * screen (and to the first bridge call, when traced) and peak PSS in MiB.
 */
async function launch(subject) {
  const { home, driver, base } = await startWebDriver({ env: subject.env, stderr: true });
  let firstCommandEpochMs;
  driver.stderr.on('data', (chunk) => {
    const match = String(chunk).match(/vorq-startup first-command (\d+)/);
    if (match && firstCommandEpochMs === undefined) firstCommandEpochMs = Number(match[1]);
  });
  let peakKiB = 0;
  const sample = () => {
    peakKiB = Math.max(peakKiB, descendants(driver.pid).reduce((sum, pid) => sum + pssKiB(pid), 0));
  };
  try {
    const started = performance.now();
    const startedEpochMs = Date.now();
    const session = await webdriver(base, 'POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: subject.binary, args: ['--automation'] } } },
    });
    const script = `/session/${session.sessionId}/execute/sync`;
    let readyMs;
    while (readyMs === undefined) {
      if (await webdriver(base, 'POST', script, { script: subject.ready, args: [] })) {
        readyMs = performance.now() - started;
        break;
      }
      if (performance.now() - started > readyTimeoutMs) throw new Error(`${subject.name} showed no first screen`);
      sample();
    }
    let liveMs;
    while (subject.live && liveMs === undefined) {
      if (await webdriver(base, 'POST', script, { script: subject.live, args: [] })) liveMs = performance.now() - started;
      else if (performance.now() - started > readyTimeoutMs) throw new Error(`${subject.name} never took its first screen over`);
      sample();
    }
    const settled = performance.now() + settleMs;
    while (performance.now() < settled) {
      sample();
      await sleep(100);
    }
    await webdriver(base, 'DELETE', `/session/${session.sessionId}`).catch(() => {});
    const firstCommandMs = firstCommandEpochMs === undefined ? undefined : firstCommandEpochMs - startedEpochMs;
    return { readyMs, liveMs, firstCommandMs, peakPssMiB: peakKiB / 1024 };
  } finally {
    const processes = [...descendants(driver.pid), driver.pid];
    for (const pid of processes) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch {
        // already gone
      }
    }
    // The profile goes once nothing writes into it any more.
    for (let waited = 0; waited < 5000 && processes.some((pid) => existsSync(`/proc/${pid}`)); waited += 50) await sleep(50);
    try {
      rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    } catch (error) {
      console.warn(`could not remove ${home}: ${error.message}`);
    }
  }
}

const results = { app: [], floor: [] };
for (let run = 0; run < runs; run++) {
  // Alternate which goes first, so neither always follows the other's exit.
  const order = run % 2 === 0 ? subjects : [...subjects].reverse();
  for (const subject of order) results[subject.name].push(await launch(subject));
}

const traced = results.app.map((entry) => entry.firstCommandMs).filter((ms) => ms !== undefined);
if (traced.length > 0) console.log(`app: launch -> first bridge call, median ${median(traced).toFixed(0)} ms`);
const live = results.app.map((entry) => entry.liveMs);
console.log(`app: launch -> first screen live (taken over by its code), median ${median(live).toFixed(0)} ms`);
const summary = {};
for (const [name, list] of Object.entries(results)) {
  const times = list.map((entry) => entry.readyMs);
  summary[name] = { ready: median(times), pss: median(list.map((entry) => entry.peakPssMiB)) };
  console.log(
    `${name}: launch -> first screen, median ${summary[name].ready.toFixed(0)} ms ` +
      `(min ${Math.min(...times).toFixed(0)}, max ${Math.max(...times).toFixed(0)}); ` +
      `peak PSS median ${summary[name].pss.toFixed(1)} MiB`,
  );
}
// Ratios of paired runs, so a slow moment of the machine weighs on both sides.
const pairedRatio = median(results.app.map((entry, run) => entry.readyMs / results.floor[run].readyMs));
console.log(`runs: ${runs} of each, alternating`);
console.log(`start-up ratio app/floor (median of paired runs): ${pairedRatio.toFixed(3)}`);
console.log(`start-up ratio of medians: ${(summary.app.ready / summary.floor.ready).toFixed(3)}`);
const pairedLiveRatio = median(results.app.map((entry, run) => entry.liveMs / results.floor[run].readyMs));
console.log(`live ratio app/floor (median of paired runs): ${pairedLiveRatio.toFixed(3)}`);
console.log(`memory ratio app/floor (peak PSS medians): ${(summary.app.pss / summary.floor.pss).toFixed(3)}`);
