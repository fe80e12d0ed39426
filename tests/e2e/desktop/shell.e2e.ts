import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { DesktopApp, installRecordingUrlHandler, sleep } from './harness';

describe('desktop shell', () => {
  let app: DesktopApp;
  beforeAll(async () => {
    app = await DesktopApp.launch();
  });
  afterAll(async () => {
    await app?.quit();
  });

  it('serves the page from the embedded assets and answers the bridge', async () => {
    await app.waitFor(() => (document.getElementById('root')?.childElementCount ?? 0) > 0);
    const page = await app.execute(() => ({
      origin: location.origin + '/',
      scripts: document.querySelectorAll('script[type=module]').length,
      desktop: '__VORQ_INTERNALS__' in window,
    }));
    expect(page.origin).toBe('vorq://localhost/');
    expect(page.scripts).toBe(1);
    expect(page.desktop).toBe(true);
    expect(await app.invoke('plugin:app|version')).toEqual({ ok: '1.0.3' });
  });

  it('serves the interface font at its fixed addresses, and the page uses it', async () => {
    const fonts = await app.execute(async () => {
      const names = ['Regular', 'Medium', 'SemiBold', 'Bold'];
      const answers = await Promise.all(
        names.map(async (name) => {
          const reply = await fetch(`/assets/fonts/PlusJakartaSans-${name}.woff2`);
          const head = new Uint8Array(await reply.arrayBuffer()).slice(0, 4);
          return { name, status: reply.status, signature: String.fromCharCode(...head) };
        }),
      );
      await document.fonts.ready;
      return { answers, body: getComputedStyle(document.body).fontFamily, regular: document.fonts.check('400 1em PlusJakartaSans') };
    });
    expect(fonts.answers).toEqual(
      ['Regular', 'Medium', 'SemiBold', 'Bold'].map((name) => ({ name, status: 200, signature: 'wOF2' })),
    );
    expect(fonts.body).toMatch(/^PlusJakartaSans\b/);
    expect(fonts.regular).toBe(true);
  });

  it('declines unknown command names exactly', async () => {
    for (const name of ['Send_http_request', 'send_http_request ', 'no_such_command']) {
      expect(await app.invoke(name)).toEqual({ err: `Command ${name} not found` });
    }
  });

  it('refuses arguments nested 100,000 deep on every thread that reads them, and answers on', async () => {
    const answers = await app.execute(() => {
      // Written as text: the page's own JSON.stringify could not build it.
      const deep = '['.repeat(100_000) + ']'.repeat(100_000);
      const internals = window.__VORQ_INTERNALS__!;
      const ask = (name: string, args: string) =>
        internals.invoke(name, args).then(
          () => 'resolved',
          (error: unknown) => (error instanceof Error ? error.message : String(error)),
        );
      return Promise.all([
        // a task worker, the store worker and the window's thread
        ask('download_release', `{"url":"http://127.0.0.1:9/","destPath":"/tmp/x","onProgress":${deep}}`),
        ask('set_response_display_cmd', `{"key":"k","entry":${deep}}`),
        ask('plugin:event|emit', `{"event":"e","payload":${deep}}`),
      ]);
    });
    const refusal = (key: string, command: string) =>
      `invalid args \`${key}\` for command \`${command}\`: nested more than 128 levels deep`;
    expect(answers).toEqual([
      refusal('onProgress', 'download_release'),
      refusal('entry', 'set_response_display_cmd'),
      refusal('payload', 'plugin:event|emit'),
    ]);
    expect(await app.invoke('plugin:app|version')).toEqual({ ok: '1.0.3' });
  });

  it('serves index.html for a client-side route on reload', async () => {
    await app.navigate('vorq://localhost/login');
    await app.waitFor(() => document.readyState === 'complete' && !!document.getElementById('root'));
    expect(await app.execute(() => document.title)).toBe('Vorq');
    await app.navigate('vorq://localhost/');
    await app.waitFor(() => document.readyState === 'complete' && '__VORQ_INTERNALS__' in window);
  });

  it('blocks the reload, devtools and print keys but still lets the page see them', async () => {
    await app.execute(() => {
      const seen: { key: string; ctrl: boolean; shift: boolean; alt: boolean; prevented: boolean }[] = [];
      (window as unknown as { __seen: typeof seen }).__seen = seen;
      (window as unknown as { __marker: number }).__marker = 42;
      window.addEventListener('keydown', (event) => {
        if (['Control', 'Shift', 'Alt', 'Meta'].includes(event.key)) return;
        seen.push({ key: event.key, ctrl: event.ctrlKey, shift: event.shiftKey, alt: event.altKey, prevented: event.defaultPrevented });
      });
    });
    const CTRL = '\uE009';
    const SHIFT = '\uE008';
    const ALT = '\uE00A';
    const F3 = '\uE033';
    const F5 = '\uE035';
    const F7 = '\uE037';
    const TAB = '\uE004';
    const presses: [string[], boolean][] = [
      [[CTRL, 'r'], true],
      [[F5], true],
      [[CTRL, SHIFT, 'i'], true],
      [[CTRL, 'j'], true],
      [[CTRL, 'u'], true],
      [[CTRL, 'o'], true],
      [[CTRL, 'p'], true],
      [[CTRL, SHIFT, 'p'], true],
      [[CTRL, ALT, 'p'], false],
      [[CTRL, SHIFT, 'o'], false],
      [[CTRL, 'f'], false],
      [[F3], false],
      [[F7], false],
      [[SHIFT, TAB], false],
    ];
    for (const [keys] of presses) await app.pressKeys(...keys);
    await sleep(300);
    const seen = await app.execute(() => (window as unknown as { __seen: { prevented: boolean }[] }).__seen);
    expect(seen.map((entry) => entry.prevented)).toEqual(presses.map(([, blocked]) => blocked));
    // Nothing reloaded the page.
    expect(await app.execute(() => (window as unknown as { __marker?: number }).__marker)).toBe(42);
  });

  it('refuses commands from a sandboxed frame', async () => {
    const outcome = await app.execute(
      () =>
        new Promise<unknown>((done) => {
          const frame = document.createElement('iframe');
          frame.setAttribute('sandbox', 'allow-scripts');
          frame.srcdoc = `<script>
            const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vorq;
            const report = (value) => parent.postMessage(value, '*');
            if (!handler) report({ noHandler: true, internals: 'no' });
            else handler.postMessage(JSON.stringify(['guess', 'plugin:app|version']) + '\\n{}')
              .then((value) => report({ value, internals: typeof window.__VORQ_INTERNALS__ }),
                    (error) => report({ error: String(error && error.message), internals: typeof window.__VORQ_INTERNALS__ }));
          </script>`;
          window.addEventListener('message', (event) => done(event.data), { once: true });
          document.body.appendChild(frame);
        }),
    );
    expect(outcome).not.toHaveProperty('value');
    expect(outcome).toMatchObject({ internals: expect.stringMatching(/undefined|no/) });
  });

  it('serves the bridge\'s requests on the app scheme only with the page\'s token', async () => {
    const outcome = await app.execute(async () => {
      const base = 'vorq://localhost/__bridge/';
      const attempt = (url: string, init?: RequestInit) =>
        fetch(url, init).then((response) => `status ${response.status}`, () => 'refused');
      // A long call makes an answer the back end keeps under a number.
      const long = await window.__VORQ_INTERNALS__!.invoke('plugin:app|version', JSON.stringify({ pad: 'x'.repeat(200_000) }));
      const fromPage = await Promise.all([
        attempt(`${base}answer/1`),
        attempt(`${base}answer/1`, { headers: { 'X-Vorq-Bridge': 'guess' } }),
        attempt(`${base}argument/999999`, { method: 'POST', body: '{}' }),
      ]);
      const fromFrame = await new Promise<unknown>((done) => {
        const frame = document.createElement('iframe');
        frame.setAttribute('sandbox', 'allow-scripts');
        frame.srcdoc = `<script>
          fetch('${base}argument/999998', { method: 'POST', body: '{}' })
            .then((response) => parent.postMessage('status ' + response.status, '*'), () => parent.postMessage('refused', '*'));
        </script>`;
        window.addEventListener('message', (event) => done(event.data), { once: true });
        document.body.appendChild(frame);
      });
      return { long: typeof long, fromPage, fromFrame };
    });
    expect(outcome).toEqual({ long: 'string', fromPage: ['refused', 'refused', 'refused'], fromFrame: 'refused' });
  });

  it('keeps the window between 1280 × 800 and 3000 × 2800', async () => {
    const start = await app.windowRect();
    expect([start.width, start.height]).toEqual([1280, 800]);
    await app.setWindowRect(900, 600);
    let rect = await app.windowRect();
    expect(rect.width).toBeGreaterThanOrEqual(1280);
    expect(rect.height).toBeGreaterThanOrEqual(800);
    await app.setWindowRect(3600, 3200);
    rect = await app.windowRect();
    expect(rect.width).toBeLessThanOrEqual(3000);
    expect(rect.height).toBeLessThanOrEqual(2800);
    await app.setWindowRect(1280, 800);
  });

  it('hands a close request to the page listener instead of closing', async () => {
    // An unsaved tab makes the page's close guard hold the window (without
    // one the guard ends the process at once).
    await app.execute(() => {
      history.pushState({}, '', '/__test/send');
      dispatchEvent(new PopStateEvent('popstate'));
    });
    await app.waitFor(() => document.querySelector('[data-open="Echo"]') !== null);
    await app.execute(() => document.querySelector<HTMLElement>('[data-open="Echo"]')!.click());
    await app.waitFor(() => document.querySelector('input[aria-label="URL"]') !== null);
    await app.execute(() => {
      const input = document.querySelector<HTMLInputElement>('input[aria-label="URL"]')!;
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, 'http://127.0.0.1:9/edited');
      input.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await app.waitFor(() => document.querySelector('[title="Unsaved changes"]') !== null);
    await app.execute(async () => {
      const internals = window.__VORQ_INTERNALS__!;
      await internals.invoke('plugin:event|listen', JSON.stringify({ event: 'vorq://close-requested' }));
      const handlers = internals.events.get('vorq://close-requested') ?? new Set();
      handlers.add(() => {
        (window as unknown as { __closeRequests: number }).__closeRequests =
          ((window as unknown as { __closeRequests?: number }).__closeRequests ?? 0) + 1;
      });
      internals.events.set('vorq://close-requested', handlers);
    });
    expect(await app.invoke('plugin:window|close')).toEqual({ ok: null });
    await app.waitFor(() => (window as unknown as { __closeRequests?: number }).__closeRequests === 1);

    // An exit request without a code (the session ending) takes the same road.
    const pid = app.appPid();
    expect(pid).toBeDefined();
    process.kill(pid!, 'SIGTERM');
    await app.waitFor(() => (window as unknown as { __closeRequests?: number }).__closeRequests === 2);
    expect(app.appPid()).toBe(pid);
  });

  it('lets an exit with a code end the process', async () => {
    const pid = app.appPid();
    void app.invoke('plugin:process|exit', { code: 0 }).catch(() => {});
    for (let i = 0; i < 50 && app.appPid() === pid; i++) await sleep(100);
    expect(app.appPid()).toBeUndefined();
  });
});

describe('permission list', () => {
  let app: DesktopApp;
  beforeAll(async () => {
    app = await DesktopApp.launch();
  });
  afterAll(async () => {
    await app?.quit();
  });

  it('lets the page read but not write under the temporary directory', async () => {
    const dir = mkdtempSync(`${tmpdir()}/vorq-acl-`);
    writeFileSync(`${dir}/note.txt`, 'hello');
    expect(await app.invoke('plugin:fs|read_text_file', { path: `${dir}/note.txt` })).toEqual({ ok: 'hello' });
    const write = await app.invoke('plugin:fs|write_text_file', { path: `${dir}/other.txt`, contents: 'x' });
    expect(write.err).toBeDefined();
  });

  it('judges paths after resolving .. and refuses /etc', async () => {
    const outside = await app.invoke('plugin:fs|read_text_file', { path: `${app.home}/../../etc/passwd` });
    expect(outside.err).toBeDefined();
    for (const cmd of ['plugin:opener|open_path', 'plugin:opener|reveal_item_in_dir']) {
      const outcome = await app.invoke(cmd, { path: '/etc/hostname' });
      expect(outcome.err, cmd).toBeDefined();
    }
  });

  it('opens mailto: links but refuses file: URLs', async () => {
    const mail = await app.invoke('plugin:opener|open_url', { url: 'mailto:someone@example.com' });
    expect(mail.err ?? '').not.toMatch(/not allowed|scope/i);
    const file = await app.invoke('plugin:opener|open_url', { url: 'file:///etc/passwd' });
    expect(file.err).toBeDefined();
  });

  it('refuses what the list does not grant', async () => {
    for (const key of ['plugin:window|destroy', 'plugin:window|set_focusable', 'plugin:fs|remove']) {
      const outcome = await app.invoke(key, { label: 'main' });
      expect(outcome.err).toContain(`${key} not allowed by ACL`);
    }
    expect(await app.invoke('plugin:tray|new')).toEqual({ err: 'Command plugin:tray|new not found' });
  });
});

describe('links that open a new window', () => {
  let app: DesktopApp;
  let opened: string;
  beforeAll(async () => {
    const home = mkdtempSync(join(tmpdir(), 'vorq-e2e-links-'));
    opened = installRecordingUrlHandler(home);
    app = await DesktopApp.launch({ home });
  });
  afterAll(async () => {
    await app?.quit();
    rmSync(app.home, { recursive: true, force: true });
  });

  const openedUrls = () => (existsSync(opened) ? readFileSync(opened, 'utf8').trim().split('\n') : []);

  it('opens a target=_blank link once with the desktop handler and stays on the page', async () => {
    const before = await app.execute(() => location.href);
    await app.execute(() => {
      const link = document.createElement('a');
      link.id = 'external';
      link.href = 'https://example.invalid/docs';
      link.target = '_blank';
      link.textContent = 'docs';
      // Above whatever screen the page shows, so the click lands on it.
      link.style.cssText = 'position:fixed;top:8px;left:8px;z-index:2147483647;background:#fff;padding:4px';
      document.body.appendChild(link);
    });
    const element = await app.command<Record<string, string>>('POST', '/element', { using: 'css selector', value: '#external' });
    await app.command('POST', `/element/${Object.values(element)[0]}/click`, {});
    for (let i = 0; i < 50 && openedUrls().length === 0; i++) await sleep(100);
    await sleep(500);
    expect(openedUrls()).toEqual(['https://example.invalid/docs']);
    expect(await app.execute(() => location.href)).toBe(before);
  });
});
