#!/usr/bin/env node
// @ts-check
/**
 * Runs the stand-in service on loopback.
 *   node tests/vorq-service/main.mjs [--port N] [--code 123456] [--data-file PATH]
 * --port 0 picks a free port. The first line on stdout is {"port":N,…}; every
 * sign-in code is printed twice: as {"signInCode":"…","mobile":"…"} for
 * programs and as "Sign-in code for <mobile>: <code>" for a person. With
 * --data-file the records outlive the process in that file.
 */
import { parseArgs } from 'node:util';
import { startVorqService } from './server.mjs';

const { values } = parseArgs({
  options: {
    port: { type: 'string', default: '8787' },
    code: { type: 'string' },
    'data-file': { type: 'string' },
  },
});

/** The installed version, published with an installer per platform. */
const RELEASED_VERSIONS = [
  {
    version: '1.0.3',
    status: 'latest',
    description: 'Current release',
    windows_url: '/files/vorq-1.0.3-setup.exe',
    mac_url: '/files/vorq-1.0.3.dmg',
    linux_url: '/files/vorq-1.0.3-x86_64',
  },
];

const port = Number(values.port);
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error(`Invalid --port: ${values.port}`);
  process.exit(2);
}

/** @type {Awaited<ReturnType<typeof startVorqService>>} */
let service;
try {
  service = await startVorqService({ port, signInCode: values.code, dataFile: values['data-file'], appVersions: RELEASED_VERSIONS });
} catch (error) {
  const code = /** @type {NodeJS.ErrnoException} */ (error).code;
  console.error(
    code === 'EADDRINUSE'
      ? `The stand-in Vorq service cannot start: port ${port} on 127.0.0.1 is already in use ` +
          '(another run of the app, or another program). Stop that program, then start again.'
      : `The stand-in Vorq service cannot start: ${/** @type {Error} */ (error).message}`,
  );
  process.exit(1);
}
console.log(JSON.stringify({ port: service.port, apiBaseUrl: service.apiBaseUrl }));

for (const signal of /** @type {const} */ (['SIGINT', 'SIGTERM'])) {
  process.on(signal, () => {
    void service.close().then(() => process.exit(0));
  });
}
