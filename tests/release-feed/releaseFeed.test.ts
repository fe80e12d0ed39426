import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { makeSigningKey } from './signing.mjs';
import { startReleaseFeed, type ReleaseFeed } from './server.mjs';

// The minisign tool is the reference for the file formats the helper writes.
function minisignVerifies(dir: string, publicKeyFile: string, file: Buffer, signatureFile: string, legacy = false) {
  writeFileSync(join(dir, 'key.pub'), publicKeyFile);
  writeFileSync(join(dir, 'package'), file);
  writeFileSync(join(dir, 'package.minisig'), signatureFile);
  try {
    execFileSync('minisign', ['-V', ...(legacy ? ['-l'] : []), '-p', join(dir, 'key.pub'), '-m', join(dir, 'package')], {
      stdio: 'pipe',
    });
    return true;
  } catch {
    return false;
  }
}

describe('release feed helpers', () => {
  let dir: string;
  beforeAll(() => {
    dir = mkdtempSync(join(tmpdir(), 'vorq-release-feed-'));
  });
  afterAll(() => rmSync(dir, { recursive: true, force: true }));

  it('signs so that minisign accepts the signature and refuses a changed file or comment', async () => {
    const key = makeSigningKey();
    const file = Buffer.from('\x7fELF package bytes');
    const signature = await key.signatureFile(file, { trustedComment: 'timestamp:1\tfile:vorq' });
    expect(Buffer.from(await key.sign(file, { trustedComment: 'timestamp:1\tfile:vorq' }), 'base64').toString()).toBe(signature);
    expect(minisignVerifies(dir, key.publicKeyFile, file, signature)).toBe(true);
    expect(minisignVerifies(dir, key.publicKeyFile, Buffer.concat([file, Buffer.from('x')]), signature)).toBe(false);
    expect(minisignVerifies(dir, key.publicKeyFile, file, signature.replace('file:vorq', 'file:evil'))).toBe(false);
    expect(minisignVerifies(dir, makeSigningKey().publicKeyFile, file, signature)).toBe(false);
    const legacy = await key.signatureFile(file, { legacy: true });
    expect(minisignVerifies(dir, key.publicKeyFile, file, legacy, true)).toBe(true);
  });

  describe('server', () => {
    let feed: ReleaseFeed;
    beforeAll(async () => {
      feed = await startReleaseFeed();
    });
    afterAll(() => feed.close());

    it('answers 404 until a release is set, then the manifest and its package', async () => {
      expect((await fetch(feed.feedUrl)).status).toBe(404);
      feed.setRelease({ version: '1.2.0', body: Buffer.from('bytes'), signature: 'c2ln' });
      const manifest = await (await fetch(feed.feedUrl)).json();
      expect(manifest).toMatchObject({ version: '1.2.0', platforms: { 'linux-x86_64': { signature: 'c2ln' } } });
      const pkg = await fetch(manifest.platforms['linux-x86_64'].url);
      expect(pkg.headers.get('content-length')).toBe('5');
      expect(await pkg.text()).toBe('bytes');
      feed.setManifestStatus(500);
      expect((await fetch(feed.feedUrl)).status).toBe(500);
    });
  });
});
