#!/usr/bin/env node
// @ts-check
/**
 * Runs the stand-in service on loopback.
 *   node tests/vorq-service/main.mjs [--port N] [--code 123456]
 * --port 0 picks a free port. The first line on stdout is {"port":N}; every
 * sign-in code is printed as {"signInCode":"…","mobile":"…"}.
 */
import { parseArgs } from 'node:util';
import { startVorqService } from './server.mjs';

const { values } = parseArgs({
  options: {
    port: { type: 'string', default: '8787' },
    code: { type: 'string' },
  },
});

const port = Number(values.port);
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error(`Invalid --port: ${values.port}`);
  process.exit(2);
}

const service = await startVorqService({ port, signInCode: values.code });
console.log(JSON.stringify({ port: service.port, apiBaseUrl: service.apiBaseUrl }));

for (const signal of /** @type {const} */ (['SIGINT', 'SIGTERM'])) {
  process.on(signal, () => {
    void service.close().then(() => process.exit(0));
  });
}
