// Start-up benchmark of the desktop app (test build): time from launch to the
// page's first bridge call, and the peak memory (PSS) of the whole process
// tree — the app and its WebKit processes. Prints medians of several runs.
//
// usage: node bench/startup.mjs [path/to/vorq] [runs]
// Without a display, run it under xvfb-run.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const binary = resolve(process.argv[2] ?? 'build/test/vorq');
const runs = Number(process.argv[3] ?? 7);
const sampleWindowMs = 4000;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

function children(pid) {
  try {
    return readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').trim().split(/\s+/).filter(Boolean).map(Number);
  } catch {
    return [];
  }
}

function tree(pid) {
  const all = [pid];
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

async function once() {
  const home = mkdtempSync(join(tmpdir(), 'vorq-bench-'));
  const started = Date.now();
  const app = spawn(binary, [], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), VORQ_STARTUP_TRACE: '1' },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let firstCommandMs;
  app.stderr.on('data', (chunk) => {
    const match = String(chunk).match(/vorq-startup first-command (\d+)/);
    if (match && firstCommandMs === undefined) firstCommandMs = Number(match[1]) - started;
  });
  let peak = 0;
  const until = Date.now() + sampleWindowMs;
  while (Date.now() < until) {
    const total = tree(app.pid).reduce((sum, pid) => sum + pssKiB(pid), 0);
    peak = Math.max(peak, total);
    await new Promise((done) => setTimeout(done, 100));
  }
  app.kill('SIGKILL');
  for (const pid of tree(app.pid)) {
    try { process.kill(pid, 'SIGKILL'); } catch { /* gone */ }
  }
  await new Promise((done) => setTimeout(done, 300));
  rmSync(home, { recursive: true, force: true });
  return { firstCommandMs, peakPssMiB: peak / 1024 };
}

const results = [];
for (let i = 0; i < runs; i++) results.push(await once());
const launches = results.map((r) => r.firstCommandMs).filter((v) => v !== undefined);
console.log(`runs: ${runs} (${launches.length} reached the bridge)`);
console.log(`launch -> first bridge call, median: ${median(launches)} ms (min ${Math.min(...launches)}, max ${Math.max(...launches)})`);
console.log(`peak PSS of the process tree, median: ${median(results.map((r) => r.peakPssMiB)).toFixed(1)} MiB`);
