import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, readlinkSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { makeSigningKey, type SigningKey } from '../../release-feed/signing.mjs';
import type { VorqService } from '../../vorq-service/server.mjs';
import { startReleaseFeed, type ReleaseFeed } from '../../release-feed/server.mjs';
import { APP_BINARY, launchApp, sleep, type DesktopApp } from './harness';
import { startServiceForApp } from './service';

interface InstallOutcome {
  events: { event: string; data?: { contentLength?: number | null; chunkLength?: number } }[];
  error?: string;
}

// Runs download-and-install through the page's bridge with a channel of its own.
function downloadAndInstall(app: DesktopApp, rid: number): Promise<InstallOutcome> {
  return app.execute((handle: number) => {
    const bridge = window.__VORQ_INTERNALS__!;
    const events: unknown[] = [];
    const id = bridge.nextId();
    bridge.channels.set(id, (message) => events.push(message));
    return bridge
      .invoke('plugin:updater|download_and_install', JSON.stringify({ rid: handle, onEvent: { __channel: id } }))
      .then(
        () => ({ events }),
        (error: unknown) => ({ events, error: String(error instanceof Error ? error.message : error) }),
      )
      .finally(() => bridge.channels.delete(id));
  }, rid) as Promise<InstallOutcome>;
}

function exeLink(pid: number): string | undefined {
  try {
    return readlinkSync(`/proc/${pid}/exe`);
  } catch {
    return undefined;
  }
}

describe('signed self-update of a copy of the app', () => {
  let dir: string;
  let installed: string;
  let packagePath: string;
  let key: SigningKey;
  let feed: ReleaseFeed;
  let app: DesktopApp | undefined;
  const leftPids: number[] = [];

  beforeAll(async () => {
    dir = mkdtempSync(join(tmpdir(), 'vorq-self-update-'));
    mkdirSync(join(dir, 'app'));
    installed = join(dir, 'app', 'vorq');
    packagePath = join(dir, 'vorq-1.0.4');
    copyFileSync(APP_BINARY, installed);
    chmodSync(installed, 0o755);
    // Another build in effect: the same program with bytes after its end, so
    // the installed file tells which one it is.
    writeFileSync(packagePath, Buffer.concat([readFileSync(APP_BINARY), Buffer.from(`\nrelease 1.0.4 ${Date.now()}\n`)]));
    key = makeSigningKey();
    feed = await startReleaseFeed();
  });

  afterEach(async () => {
    await app?.quit();
    app = undefined;
    // A restarted app runs on without the driver.
    for (const pid of leftPids.splice(0)) {
      try {
        process.kill(pid, 'SIGTERM');
      } catch {
        // already gone
      }
    }
  });

  afterAll(async () => {
    await feed.close().catch(() => undefined);
    rmSync(dir, { recursive: true, force: true });
  });

  const launchCopy = () =>
    launchApp({
      binary: installed,
      env: { VORQ_TEST_UPDATE_PUBKEY: key.publicKeySetting, VORQ_TEST_UPDATE_FEED_URL: feed.feedUrl },
    });

  it('checks, installs the verified package and restarts into the new file', async () => {
    feed.setRelease({ version: '1.0.4', body: packagePath, signature: await key.sign(packagePath) });
    app = await launchCopy();
    const pid = app.appPid()!;
    expect(exeLink(pid)).toBe(installed);

    const checked = await app.invoke<Record<string, unknown>>('plugin:updater|check');
    expect(checked.err).toBeUndefined();
    expect(checked.ok).toMatchObject({
      available: true,
      currentVersion: '1.0.3',
      version: '1.0.4',
      date: '2026-12-01T10:00:00Z',
      body: 'Release 1.0.4',
      rawJson: { version: '1.0.4', platforms: { 'linux-x86_64': { url: expect.stringContaining('127.0.0.1') } } },
    });

    const outcome = await downloadAndInstall(app, checked.ok!.rid as number);
    expect(outcome.error).toBeUndefined();
    const size = readFileSync(packagePath).length;
    expect(outcome.events[0]).toEqual({ event: 'Started', data: { contentLength: size } });
    expect(outcome.events.at(-1)).toEqual({ event: 'Finished' });
    const progress = outcome.events.slice(1, -1);
    expect(progress.every((event) => event.event === 'Progress')).toBe(true);
    expect(progress.reduce((sum, event) => sum + event.data!.chunkLength!, 0)).toBe(size);
    expect(readFileSync(installed).equals(readFileSync(packagePath))).toBe(true);
    // Still the old program, now running from a deleted file.
    expect(exeLink(pid)).toBe(`${installed} (deleted)`);
    expect(readdirSync(join(dir, 'app'))).toEqual(['vorq']);

    expect((await app.invoke('plugin:resources|close', { rid: checked.ok!.rid })).ok).toBeNull();
    leftPids.push(pid);
    // The answer may be lost with the page when the process is replaced.
    await app.invoke('plugin:process|restart').catch(() => undefined);
    while (exeLink(pid) !== installed) {
      expect(exeLink(pid)).toBeDefined();  // restarted in place, not ended
      await sleep(100);
    }
  });

  it('refuses a tampered package with a signature error and leaves the file unchanged', async () => {
    const before = readFileSync(installed);
    const genuine = Buffer.concat([before, Buffer.from('release 1.0.5\n')]);
    const tampered = Buffer.from(genuine);
    const middle = tampered.length >> 1;
    tampered.writeUInt8(tampered.readUInt8(middle) ^ 1, middle);
    feed.setRelease({ version: '1.0.5', body: tampered, signature: await key.sign(genuine) });
    app = await launchCopy();

    const checked = await app.invoke<{ rid: number; version: string }>('plugin:updater|check');
    expect(checked.ok?.version).toBe('1.0.5');
    const outcome = await downloadAndInstall(app, checked.ok!.rid);
    expect(outcome.error).toMatch(/^The signature /);
    expect(outcome.events.map((event) => event.event)).not.toContain('Finished');
    expect(readFileSync(installed).equals(before)).toBe(true);
    expect(readdirSync(join(dir, 'app'))).toEqual(['vorq']);

    feed.setManifestStatus(404);
    expect((await app.invoke('plugin:updater|check')).err).toBe('No release found on the update feed (404 Not Found)');
  });

  it('fails a package that trickles below the floor, saying so, and removes its partial file', async () => {
    const before = readFileSync(installed);
    // 10 bytes a second: moving, but far under 1 KiB per window.
    feed.setRelease({ version: '1.0.8', body: packagePath, signature: await key.sign(packagePath), bytesPerSecond: 10 });
    app = await launchApp({
      binary: installed,
      env: {
        VORQ_TEST_UPDATE_PUBKEY: key.publicKeySetting,
        VORQ_TEST_UPDATE_FEED_URL: feed.feedUrl,
        VORQ_TEST_SLOW_TRANSFER_SECONDS: '2',
      },
    });
    const checked = await app.invoke<{ rid: number }>('plugin:updater|check');
    const outcome = await downloadAndInstall(app, checked.ok!.rid);
    expect(outcome.error).toBe('The update package stalled: less than 1 KiB arrived in 2 seconds; it was not installed');
    expect(outcome.events.map((event) => event.event)).not.toContain('Finished');
    expect(readFileSync(installed).equals(before)).toBe(true);
    expect(readdirSync(join(dir, 'app'))).toEqual(['vorq']);
  });

  it('leaves no partial download when the app exits or restarts mid-download, and sweeps what a killed copy left', async () => {
    const appDir = join(dir, 'app');
    const partials = () => readdirSync(appDir).filter((name) => name !== 'vorq');
    const before = readFileSync(installed);
    // Slow enough that the download is still running whatever happens next.
    feed.setRelease({ version: '1.0.7', body: packagePath, signature: await key.sign(packagePath), bytesPerSecond: 256 * 1024 });

    const startDownload = async () => {
      app = await launchCopy();
      const pid = app.appPid()!;
      const checked = await app.invoke<{ rid: number }>('plugin:updater|check');
      // Started, not awaited: the driver runs one script at a time.
      await app.execute((rid: number) => {
        const bridge = window.__VORQ_INTERNALS__!;
        const id = bridge.nextId();
        bridge.channels.set(id, () => {});
        void bridge.invoke('plugin:updater|download_and_install', JSON.stringify({ rid, onEvent: { __channel: id } })).catch(
          () => {},
        );
      }, checked.ok!.rid);
      for (let i = 0; i < 100 && partials().length === 0; i++) await sleep(50);
      expect(partials()).toEqual([expect.stringMatching(new RegExp(`^\\.vorq\\.${pid}\\.\\d{9}\\.update$`))]);
      return pid;
    };

    for (const way of ['plugin:process|exit', 'plugin:process|restart']) {
      const pid = await startDownload();
      void app!.invoke(way, { code: 0 }).catch(() => undefined);
      for (let i = 0; i < 100 && partials().length > 0; i++) await sleep(100);
      expect(partials(), way).toEqual([]);
      if (way === 'plugin:process|exit') {
        for (let i = 0; i < 50 && exeLink(pid); i++) await sleep(100);
        expect(exeLink(pid)).toBeUndefined();
      } else {
        // Restarted in place: the same process runs on, without the driver.
        expect(exeLink(pid)).toBe(installed);
        process.kill(pid, 'SIGTERM');
      }
      await app!.quit();
      app = undefined;
    }

    // Killed outright, a copy cannot clean up: the next start does.
    const pid = await startDownload();
    process.kill(pid, 'SIGKILL');
    while (exeLink(pid)) await sleep(50);
    expect(partials()).toHaveLength(1);
    await app!.quit();
    app = await launchCopy();
    expect(partials()).toEqual([]);
    expect(readFileSync(installed).equals(before)).toBe(true);
  });

  describe('through the page', () => {
    const CODE = '135790';
    const MOBILE = '09127778888';
    let service: VorqService;
    beforeAll(async () => {
      service = await startServiceForApp({ signInCode: CODE });
      // A returning member, so sign-in leads straight to the workspace page.
      service.createSession(MOBILE);
    });
    afterAll(() => service?.close());

    /** Clicks the first enabled element of `css` whose trimmed text is `text`, or matches it, once there. */
    async function clickText(css: string, text: string | RegExp): Promise<void> {
      const [exact, source] = typeof text === 'string' ? [text, ''] : ['', text.source];
      const clicked = () =>
        app!.execute(
          (selector: string, label: string, pattern: string) => {
            const match = [...document.querySelectorAll<HTMLElement>(selector)].find((el) => {
              const content = el.textContent?.trim() ?? '';
              return !(el as HTMLButtonElement).disabled && (pattern ? new RegExp(pattern).test(content) : content === label);
            });
            match?.click();
            return !!match;
          },
          css,
          exact,
          source,
        );
      while (!(await clicked())) await sleep(100);
    }

    async function signIn(): Promise<void> {
      await app!.typeInto('input[aria-label="Phone number"]', MOBILE);
      await clickText('button', 'Send verification code');
      await app!.waitFor(() => document.body.innerText.includes('Enter the 6-digit code'));
      await app!.typeIntoFocused(CODE);
      await clickText('button', 'Verify & continue');
      await app!.waitFor(() => location.pathname === '/' && !!document.querySelector('[aria-label="Account"]'), 60_000).catch(
        async (error) => {
          writeFileSync(join(dir, '..', 'vorq-self-update-failure.png'), await app!.screenshot());
          throw error;
        },
      );
    }

    it('updates from the account menu and restarts into the new file; a failed check shows its error', async () => {
      const before = readFileSync(installed);
      const next = Buffer.concat([before, Buffer.from('release 1.0.6\n')]);
      feed.setRelease({ version: '1.0.6', body: next, signature: await key.sign(next), notes: 'Faster sends' });
      app = await launchCopy();
      const pid = app.appPid()!;
      await signIn();

      await clickText('[aria-label="Account"]', /.*/);
      await clickText('button', /^Check for updates/);
      await app.waitFor(() => document.body.innerText.includes('New version available') && document.body.innerText.includes('Faster sends'));
      const oldFile = statSync(installed).ino;
      await clickText('button', 'Update now');
      leftPids.push(pid);
      // Restarted in place: the same process now runs the new file at the install path.
      while (exeLink(pid) !== installed || statSync(`/proc/${pid}/exe`).ino === oldFile) {
        expect(exeLink(pid)).toBeDefined();
        await sleep(100);
      }
      expect(statSync(`/proc/${pid}/exe`).ino).toBe(statSync(installed).ino);
      expect(readFileSync(installed).equals(next)).toBe(true);
      // The restarted copy runs on without the driver: it stops before its profile goes.
      process.kill(leftPids.pop()!, 'SIGTERM');
      await app.quit();

      // The restarted copy again, with a feed that has gone.
      app = await launchCopy();
      await feed.close();
      await app.waitFor(() => !!document.querySelector('[aria-label="Account"]') || location.pathname === '/login');
      if (await app.execute(() => location.pathname === '/login')) await signIn();
      await clickText('[aria-label="Account"]', /.*/);
      await clickText('button', /^Check for updates/);
      await app.waitFor(() => document.body.innerText.includes('Could not reach the update server'));
    });
  });
});
