/**
 * A loopback release feed for tests: latest.json under
 * /releases/latest/download/latest.json and the package it names, streamed
 * from a file or a buffer with its length. Only ever listens on 127.0.0.1.
 */
import { createReadStream, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';

export const MANIFEST_PATH = '/releases/latest/download/latest.json';

/** Sends `bytes` in tenths of `bytesPerSecond` ten times a second, until done or the client goes. */
function trickle(response, bytes, bytesPerSecond) {
  const step = Math.max(1, Math.round(bytesPerSecond / 10));
  let offset = 0;
  const timer = setInterval(() => {
    response.write(bytes.subarray(offset, offset + step));
    offset += step;
    if (offset >= bytes.length) {
      clearInterval(timer);
      response.end();
    }
  }, 100);
  response.on('close', () => clearInterval(timer));
}

export async function startReleaseFeed({ port = 0 } = {}) {
  let release = null;
  let manifestStatus = 200;
  const requests = [];

  const server = createServer((request, response) => {
    requests.push(request.url);
    if (request.url === MANIFEST_PATH) {
      if (manifestStatus !== 200 || !release) {
        response.writeHead(manifestStatus === 200 ? 404 : manifestStatus, { 'Content-Type': 'text/plain' });
        return response.end('Not Found');
      }
      response.writeHead(200, { 'Content-Type': 'application/json' });
      return response.end(JSON.stringify(release.manifest));
    }
    if (release && request.url === release.packagePath) {
      const { body, bytesPerSecond } = release;
      const length = Buffer.isBuffer(body) ? body.length : statSync(body).size;
      response.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': length });
      if (bytesPerSecond) return trickle(response, Buffer.isBuffer(body) ? body : readFileSync(body), bytesPerSecond);
      if (Buffer.isBuffer(body)) return response.end(body);
      return createReadStream(body).pipe(response);
    }
    response.writeHead(404, { 'Content-Type': 'text/plain' });
    response.end('Not Found');
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  const base = `http://127.0.0.1:${server.address().port}`;

  return {
    feedUrl: base + MANIFEST_PATH,
    /** Every path asked for, in order. */
    requests,
    /**
     * Offers `version` whose package is `body` (a file path or a buffer),
     * with `signature` (base64 of its .minisig text) in the manifest; with
     * `bytesPerSecond`, the package trickles out at that rate.
     */
    setRelease({ version, body, signature, notes = `Release ${version}`, pubDate = '2026-12-01T10:00:00Z', bytesPerSecond }) {
      const packagePath = `/releases/download/v${version}/vorq`;
      release = {
        body,
        bytesPerSecond,
        packagePath,
        manifest: {
          version,
          notes,
          pub_date: pubDate,
          platforms: { 'linux-x86_64': { signature, url: base + packagePath } },
        },
      };
      manifestStatus = 200;
    },
    /** Answers the manifest with `status` (404: no release published). */
    setManifestStatus(status) {
      manifestStatus = status;
    },
    close() {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}
