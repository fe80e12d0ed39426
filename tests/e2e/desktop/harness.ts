/**
 * Drives the real desktop window of a test build through WebKitWebDriver
 * (W3C WebDriver over loopback). Run under Xvfb; each `launchApp` starts a
 * fresh driver, a fresh app process and a fresh data directory.
 */
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type {} from '../../../ui/platform/core';

export const APP_BINARY = resolve(process.env.VORQ_TEST_BINARY ?? 'build/test/vorq');

export async function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      server.close(() => done(port));
    });
  });
}

export const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

export interface LaunchOptions {
  /** An existing home to reuse (to test what survives a restart). */
  home?: string;
  env?: Record<string, string>;
  /** Another executable than the test build (a copy the test may replace). */
  binary?: string;
}

/**
 * Installs, in `home`, a desktop handler for web, mail and file addresses
 * that only writes each address it is asked to open to a log, so tests can
 * see what the app opened without launching anything. Answers the log path.
 */
export function installRecordingUrlHandler(home: string): string {
  const log = join(home, 'opened-urls.log');
  const applications = join(home, '.local/share/applications');
  mkdirSync(applications, { recursive: true });
  mkdirSync(join(home, '.config'), { recursive: true });
  const schemes = ['x-scheme-handler/http', 'x-scheme-handler/https', 'x-scheme-handler/mailto', 'inode/directory'];
  writeFileSync(
    join(applications, 'vorq-test-opener.desktop'),
    ['[Desktop Entry]', 'Type=Application', 'Name=Recorder', `Exec=sh -c 'echo "$1" >> ${log}' recorder %u`,
      `MimeType=${schemes.join(';')};`, 'NoDisplay=true', ''].join('\n'),
  );
  writeFileSync(
    join(home, '.config/mimeapps.list'),
    ['[Default Applications]', ...schemes.map((type) => `${type}=vorq-test-opener.desktop`), ''].join('\n'),
  );
  return log;
}

export interface BridgeOutcome<T = unknown> {
  ok?: T;
  err?: string;
}

export class DesktopApp {
  private constructor(
    private readonly driver: ChildProcess,
    private readonly base: string,
    private readonly sessionId: string,
    readonly home: string,
    private readonly ownsHome: boolean,
    readonly binary: string,
  ) {}

  static async launch(options: LaunchOptions = {}): Promise<DesktopApp> {
    const home = options.home ?? mkdtempSync(join(tmpdir(), 'vorq-e2e-home-'));
    const port = await freePort();
    const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
      stdio: ['ignore', 'ignore', 'pipe'],
      env: {
        ...process.env,
        HOME: home,
        XDG_DATA_HOME: join(home, '.local/share'),
        XDG_CONFIG_HOME: join(home, '.config'),
        XDG_CACHE_HOME: join(home, '.cache'),
        GSETTINGS_BACKEND: 'memory',
        ...options.env,
      },
    });
    const base = `http://127.0.0.1:${port}`;
    for (let attempt = 0; ; attempt++) {
      try {
        const status = await fetch(`${base}/status`);
        if (status.ok) break;
      } catch {
        // not listening yet
      }
      if (attempt > 100) throw new Error('WebKitWebDriver did not start');
      await sleep(100);
    }
    const created = await fetch(`${base}/session`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({
        capabilities: {
          alwaysMatch: { 'webkitgtk:browserOptions': { binary: options.binary ?? APP_BINARY, args: ['--automation'] } },
        },
      }),
    });
    const body = (await created.json()) as { value: { sessionId?: string; message?: string } };
    if (!body.value.sessionId) {
      driver.kill();
      throw new Error(`could not start a session: ${body.value.message ?? created.status}`);
    }
    const app = new DesktopApp(driver, base, body.value.sessionId, home, options.home === undefined, options.binary ?? APP_BINARY);
    // Ready once the app's code runs the page: a first screen drawn ahead of
    // it is taken over by then.
    await app.waitFor(() => {
      const root = document.getElementById('root');
      return document.readyState === 'complete' && !!root && !root.hasAttribute('data-first-screen');
    });
    return app;
  }

  async command<T = unknown>(method: string, path: string, body?: unknown): Promise<T> {
    const response = await fetch(`${this.base}/session/${this.sessionId}${path}`, {
      method,
      headers: body === undefined ? undefined : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = (await response.json()) as { value: T & { error?: string; message?: string } };
    if (!response.ok) throw new Error(`${method} ${path}: ${json.value.error} ${json.value.message}`);
    return json.value;
  }

  /** Runs a function in the page; its arguments and result travel as JSON. */
  async execute<T, A extends unknown[]>(fn: (...args: A) => T, ...args: A): Promise<Awaited<T>> {
    const result = await this.command<unknown>('POST', '/execute/async', {
      script: `const done = arguments[arguments.length - 1];
        Promise.resolve((${fn.toString()}).apply(null, Array.from(arguments).slice(0, -1)))
          .then((value) => done({ value }), (error) => done({ thrown: String(error && error.message || error) }));`,
      args,
    });
    const outcome = result as { value?: Awaited<T>; thrown?: string };
    if (outcome.thrown !== undefined) throw new Error(outcome.thrown);
    return outcome.value as Awaited<T>;
  }

  /** Calls a command or platform service through the page's bridge. */
  async invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<BridgeOutcome<T>> {
    return this.execute(
      (name: string, payload: string) =>
        window.__VORQ_INTERNALS__!.invoke(name, payload).then(
          (raw) => ({ ok: raw === '' || raw === undefined ? null : JSON.parse(raw) }),
          (error: unknown) => ({ err: error instanceof Error ? error.message : String(error) }),
        ),
      cmd,
      JSON.stringify(args),
    ) as Promise<BridgeOutcome<T>>;
  }

  /** Polls until `predicate` holds in the page; the bound only turns a hang into a failure. */
  async waitFor(predicate: () => boolean, timeoutMs = 120_000): Promise<void> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      try {
        if (await this.execute(predicate)) return;
      } catch {
        // page still loading
      }
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${predicate.toString()}`);
      await sleep(100);
    }
  }

  async navigate(url: string): Promise<void> {
    await this.command('POST', '/url', { url });
  }

  /** From the sign-in screen, opens a workspace as the member whose token is given. */
  async openWorkspaceAs(memberToken: string, workspaceId: number): Promise<void> {
    await this.waitFor(() => location.pathname === '/login');
    await this.showWorkspaceAs(memberToken, workspaceId);
  }

  /**
   * From whatever page is shown, loads the workspace page afresh as the member whose token is
   * given: that workspace, or without one the workspace the page picks for the member.
   */
  async showWorkspaceAs(memberToken: string, workspaceId?: number): Promise<void> {
    await this.execute((stored: string) => localStorage.setItem('memberSession', stored), JSON.stringify({ member_token: memberToken }));
    const origin = await this.execute(() => location.origin);
    await this.navigate(workspaceId === undefined ? `${origin}/` : `${origin}/?workspace=${workspaceId}`);
    await this.waitFor(() => !!document.querySelector('.vq-workspace-toolbar'));
  }

  /** The WebDriver id of the first element matching `css`, once there is one. */
  async elementId(css: string): Promise<string> {
    await this.waitFor(new Function(`return !!document.querySelector(${JSON.stringify(css)})`) as () => boolean);
    const found = await this.command<Record<string, string>>('POST', '/element', { using: 'css selector', value: css });
    return Object.values(found)[0]!;
  }

  /** Types `text` with real key events into the first element matching `css`, once there is one, the caret at its end. */
  async typeInto(css: string, text: string): Promise<void> {
    await this.command('POST', `/element/${await this.elementId(css)}/value`, { text });
  }

  /** Types `text` with real key events into the element that has the focus. */
  async typeIntoFocused(text: string): Promise<void> {
    const focused = await this.command<Record<string, string>>('GET', '/element/active');
    await this.command('POST', `/element/${Object.values(focused)[0]}/value`, { text });
  }

  /** Clicks the first element matching `css`, once there is one, as a pointer would. */
  async clickElement(css: string): Promise<void> {
    await this.command('POST', `/element/${await this.elementId(css)}/click`, {});
  }

  /** Clicks from the page's script the first enabled element of `css` whose trimmed text is `text`, once it exists. */
  async clickText(css: string, text: string): Promise<void> {
    const find = new Function(
      `return [...document.querySelectorAll(${JSON.stringify(css)})].some((el) => !el.disabled && el.textContent.trim() === ${JSON.stringify(text)})`,
    ) as () => boolean;
    await this.waitFor(find);
    await this.execute(
      (selector: string, label: string) => {
        const match = [...document.querySelectorAll<HTMLElement>(selector)].find(
          (el) => !(el as HTMLButtonElement).disabled && el.textContent?.trim() === label,
        );
        match!.click();
      },
      css,
      text,
    );
  }

  /** Clicks the enabled button of that text, or of that accessible label, as a pointer would. */
  async clickButton(text: string): Promise<void> {
    const xpath = `//button[not(@disabled)][normalize-space()=${JSON.stringify(text)} or @aria-label=${JSON.stringify(text)}]`;
    await this.waitFor(
      new Function(`return !!document.evaluate(${JSON.stringify(xpath)}, document, null, 9, null).singleNodeValue`) as () => boolean,
    );
    const found = await this.command<Record<string, string>>('POST', '/element', { using: 'xpath', value: xpath });
    await this.command('POST', `/element/${Object.values(found)[0]}/click`, {});
  }

  /** Presses keys with modifiers through WebDriver actions (real key events). */
  async pressKeys(...keys: string[]): Promise<void> {
    const down = keys.map((value) => ({ type: 'keyDown', value }));
    const up = [...keys].reverse().map((value) => ({ type: 'keyUp', value }));
    await this.command('POST', '/actions', {
      actions: [{ type: 'key', id: 'keyboard', actions: [...down, ...up] }],
    });
    await this.command('DELETE', '/actions');
  }

  /** Types the text as real key presses, one key after another, into whatever has the focus. */
  async typeKeys(text: string): Promise<void> {
    const actions = [...text].flatMap((value) => [
      { type: 'keyDown', value },
      { type: 'keyUp', value },
    ]);
    await this.command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
    await this.command('DELETE', '/actions');
  }

  /** Clicks with the mouse at `dx`, `dy` pixels from the element's centre (real pointer events). */
  async clickAt(elementId: string, dx = 0, dy = 0): Promise<void> {
    await this.press({ type: 'pointerMove', origin: { 'element-6066-11e4-a52e-4f735466cecf': elementId }, x: dx, y: dy }, 0);
  }

  /** A real press of `button` (0 left, 2 right) at a point of the viewport. */
  async pressAt(point: { x: number; y: number }, button = 0): Promise<void> {
    await this.press({ type: 'pointerMove', origin: 'viewport', x: point.x, y: point.y }, button);
  }

  private async press(move: Record<string, unknown>, button: number): Promise<void> {
    await this.command('POST', '/actions', {
      actions: [
        {
          type: 'pointer',
          id: 'mouse',
          parameters: { pointerType: 'mouse' },
          actions: [move, { type: 'pointerDown', button }, { type: 'pointerUp', button }],
        },
      ],
    });
    await this.command('DELETE', '/actions');
  }

  async windowRect(): Promise<{ x: number; y: number; width: number; height: number }> {
    return this.command('GET', '/window/rect');
  }

  async setWindowRect(width: number, height: number): Promise<void> {
    await this.command('POST', '/window/rect', { width, height });
  }

  async screenshot(): Promise<Buffer> {
    await this.execute(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const base64 = await this.command<string>('GET', '/screenshot');
    return Buffer.from(base64, 'base64');
  }

  /** The app's process id (the driver's child running the test binary). */
  appPid(): number | undefined {
    try {
      const out = execFileSync('pgrep', ['-P', String(this.driver.pid), '-f', this.binary]).toString().trim();
      return out ? Number(out.split('\n')[0]) : undefined;
    } catch {
      return undefined;
    }
  }

  async quit(): Promise<void> {
    await fetch(`${this.base}/session/${this.sessionId}`, { method: 'DELETE' }).catch(() => {});
    this.driver.kill();
    // The web and network processes outlive the driver for a moment and may
    // still write storage into the profile: remove it once they have gone.
    for (const deadline = Date.now() + 15_000; processesWithHome(this.home) > 0 && Date.now() < deadline; ) await sleep(100);
    if (this.ownsHome) rmSync(this.home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
}

export const launchApp = DesktopApp.launch;

/** How many processes run with `home` as their HOME: the app and its web processes inherit the driver's. */
function processesWithHome(home: string): number {
  const wanted = `\0HOME=${home}\0`;
  let count = 0;
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      if (`\0${readFileSync(`/proc/${pid}/environ`, 'latin1')}`.includes(wanted)) count += 1;
    } catch {
      // gone already, or another user's
    }
  }
  return count;
}
