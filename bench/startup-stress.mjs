// Start-up stress run of the desktop app (test build): launches it many times
// through WebKitWebDriver, a few at once so the machine is busy, and counts
// the launches whose page never became ready (a hang). Prints the count;
// anything but 0 is a fault.
//
// usage: node bench/startup-stress.mjs [path/to/vorq] [launches] [at-once]
// Without a display, run it under xvfb-run. The launches share a session bus
// of the run's own, so the app's bus lookups really connect.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const binary = resolve(process.argv[2] ?? 'build/test/vorq');
const launches = Number(process.argv[3] ?? 200);
const atOnce = Number(process.argv[4] ?? 4);
// Far above a normal start (about a second, a few on a loaded machine).
const hangAfterMs = 45_000;

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function startSessionBus() {
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  let text = '';
  for await (const chunk of bus.stdout) {
    text += String(chunk);
    if (text.includes('\n')) break;
  }
  return { bus, address: text.split('\n')[0].trim() };
}

function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

async function json(url, init) {
  const response = await fetch(url, { ...init, signal: AbortSignal.timeout(hangAfterMs) });
  return response.json();
}

async function pageReady(base, session, deadline) {
  while (Date.now() < deadline) {
    try {
      const { value } = await json(`${base}/session/${session}/execute/sync`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({
          script: "return document.readyState === 'complete' && !!document.getElementById('root')",
          args: [],
        }),
      });
      if (value === true) return true;
    } catch {
      // page still loading
    }
    await sleep(100);
  }
  return false;
}

// One launch: true when the page came up, false when it hung.
async function launch() {
  const home = mkdtempSync(join(tmpdir(), 'vorq-stress-'));
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    stdio: 'ignore',
    detached: true, // its own process group: the app and WebKit's processes go with it
    env: {
      ...process.env,
      HOME: home,
      XDG_DATA_HOME: join(home, '.local/share'),
      XDG_CONFIG_HOME: join(home, '.config'),
      XDG_CACHE_HOME: join(home, '.cache'),
      GSETTINGS_BACKEND: 'memory',
      DBUS_SESSION_BUS_ADDRESS: busAddress,
    },
  });
  const base = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + hangAfterMs;
  let session;
  try {
    while (Date.now() < deadline) {
      try {
        if ((await fetch(`${base}/status`)).ok) break;
      } catch {
        // not listening yet
      }
      await sleep(50);
    }
    const created = await json(`${base}/session`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } },
      }),
    });
    session = created.value?.sessionId;
    return session !== undefined && (await pageReady(base, session, deadline));
  } catch {
    return false;
  } finally {
    if (session) await fetch(`${base}/session/${session}`, { method: 'DELETE' }).catch(() => {});
    try {
      process.kill(-driver.pid, 'SIGKILL');
    } catch {
      // already gone
    }
    rmSync(home, { recursive: true, force: true });
  }
}

const { bus, address: busAddress } = await startSessionBus();
let started = 0;
let hangs = 0;
const startedAt = Date.now();
async function worker() {
  while (started < launches) {
    const number = ++started;
    if (!(await launch())) {
      hangs++;
      console.error(`launch ${number}: the page never became ready`);
    }
  }
}
await Promise.all(Array.from({ length: atOnce }, worker));
bus.kill();
console.log(`launches: ${launches} (${atOnce} at once), ${((Date.now() - startedAt) / 1000).toFixed(0)} s`);
console.log(`hangs: ${hangs}`);
process.exitCode = hangs === 0 ? 0 : 1;
