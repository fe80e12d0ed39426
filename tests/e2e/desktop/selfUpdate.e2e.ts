import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, readlinkSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { makeSigningKey, type SigningKey } from '../../release-feed/signing.mjs';
import { startReleaseFeed, type ReleaseFeed } from '../../release-feed/server.mjs';
import { APP_BINARY, launchApp, sleep, type DesktopApp } from './harness';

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
    await feed.close();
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
});
