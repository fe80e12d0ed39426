// The real window of a test build driven through WebKitWebDriver: launch in a
// fresh home, run functions in the page, read the app process's figures.
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function freePort() {
  return new Promise((done) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

/**
 * Starts WebKitWebDriver on a free loopback port, its app to run in a fresh
 * home (with `env` on top); resolves once the driver answers. `stderr: true`
 * leaves the driver's (and so the app's) error output to read.
 */
export async function startWebDriver({ env = {}, stderr = false } = {}) {
  const home = mkdtempSync(join(tmpdir(), 'vorq-bench-window-'));
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    stdio: ['ignore', 'ignore', stderr ? 'pipe' : 'ignore'],
    env: {
      ...process.env,
      HOME: home,
      XDG_DATA_HOME: join(home, '.local/share'),
      XDG_CONFIG_HOME: join(home, '.config'),
      XDG_CACHE_HOME: join(home, '.cache'),
      GSETTINGS_BACKEND: 'memory',
      ...env,
    },
  });
  const base = `http://127.0.0.1:${port}`;
  for (let i = 0; ; i++) {
    try {
      if ((await fetch(`${base}/status`)).ok) break;
    } catch {
      // not yet listening
    }
    if (i > 400) {
      driver.kill();
      rmSync(home, { recursive: true, force: true });
      throw new Error('WebKitWebDriver did not start');
    }
    await sleep(25);
  }
  return { home, driver, base };
}

/** Starts the app at `binary` with a fresh home; resolves once its page has the bridge. */
export async function launchWindow(binary) {
  const { home, driver, base } = await startWebDriver();
  mkdirSync(join(home, 'Downloads'));
  const created = await (
    await fetch(`${base}/session`, {
      method: 'POST',
      body: JSON.stringify({ capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } } }),
    })
  ).json();
  if (!created.value.sessionId) throw new Error(`no session: ${created.value.message}`);
  const session = `${base}/session/${created.value.sessionId}`;

  /** Runs `fn` in the page; rejects when the page threw or the window is gone. */
  async function run(fn, ...args) {
    const response = await fetch(`${session}/execute/async`, {
      method: 'POST',
      body: JSON.stringify({
        script: `const done = arguments[arguments.length - 1];
          Promise.resolve((${fn.toString()}).apply(null, Array.from(arguments).slice(0, -1)))
            .then((value) => done({ value }), (error) => done({ thrown: String(error && error.message || error) }));`,
        args,
      }),
    });
    const { value } = await response.json();
    if (!response.ok) throw new Error(`window gone: ${value?.message ?? response.status}`);
    if (value?.thrown) throw new Error(value.thrown);
    return value?.value;
  }

  for (let i = 0; ; i++) {
    try {
      if (await run(() => document.readyState === 'complete' && !!window.__VORQ_INTERNALS__)) break;
    } catch {
      // page loading
    }
    if (i > 300) throw new Error('the page never got its bridge');
    await sleep(100);
  }

  const pid = Number(execFileSync('pgrep', ['-P', String(driver.pid), '-f', binary]).toString().trim().split('\n')[0]);

  return {
    home,
    pid,
    run,
    alive: () => {
      try {
        process.kill(pid, 0);
        return true;
      } catch {
        return false;
      }
    },
    async quit() {
      await fetch(session, { method: 'DELETE' }).catch(() => {});
      driver.kill();
      await sleep(500);
      rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    },
  };
}

/** Resident memory (MiB), thread count and open descriptors of one process. */
export function processFigures(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, 'm').exec(status)?.[1] ?? NaN);
  return { rssMiB: field('VmRSS') / 1024, threads: field('Threads'), openFiles: readdirSync(`/proc/${pid}/fd`).length };
}
