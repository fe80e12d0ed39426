// A self-update set up for a benchmark: a copy of the test build installed in
// a fresh folder, and a loopback feed offering a signed package of the given
// size that starts with the same program.
import { randomBytes } from 'node:crypto';
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { startReleaseFeed } from '../../tests/release-feed/server.mjs';
import { makeSigningKey } from '../../tests/release-feed/signing.mjs';

/**
 * `installed` is the copy to launch with `launchEnv`; the caller closes
 * `feed` and removes `dir`.
 */
export async function prepareSignedUpdate(folderPrefix, packageBytes) {
  const binary = resolve(process.env.VORQ_TEST_BINARY ?? 'build/test/vorq');
  const dir = mkdtempSync(join(tmpdir(), folderPrefix));
  mkdirSync(join(dir, 'app'));
  const installed = join(dir, 'app', 'vorq');
  copyFileSync(binary, installed);
  chmodSync(installed, 0o755);
  const program = readFileSync(binary);
  const packagePath = join(dir, 'package');
  writeFileSync(packagePath, Buffer.concat([program, randomBytes(packageBytes - program.length)]));
  const key = makeSigningKey();
  const feed = await startReleaseFeed();
  feed.setRelease({ version: '9.0.0', body: packagePath, signature: await key.sign(packagePath) });
  const launchEnv = { VORQ_TEST_UPDATE_PUBKEY: key.publicKeySetting, VORQ_TEST_UPDATE_FEED_URL: feed.feedUrl };
  return { dir, installed, feed, launchEnv };
}
