// @vitest-environment node
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { isServerReachable } from './connectionTest';

let server: Server;
let base: string;
const seen: Array<{ method?: string; url?: string }> = [];

beforeAll(async () => {
  server = createServer((request, response) => {
    seen.push({ method: request.method, url: request.url });
    const status = Number(request.url?.split('/')[1]);
    if (request.url?.startsWith('/hang')) return; // never answers
    response.writeHead(Number.isInteger(status) && status > 0 ? status : 200).end();
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});

afterAll(() => {
  server.closeAllConnections();
  server.close();
});

describe('isServerReachable', () => {
  it.each([
    ['a 204 answer', '/204/api', true],
    ['a 404 answer', '/404/api', false],
    ['a 401 answer', '/401/api', false],
  ])('%s → %s', async (_case, path, reachable) => {
    await expect(isServerReachable(base + path)).resolves.toBe(reachable);
  });

  it('sends HEAD to the base address without one trailing "/"', async () => {
    await isServerReachable(`${base}/200/api/users/`);
    expect(seen.at(-1)).toEqual({ method: 'HEAD', url: '/200/api/users' });
  });

  it('gives up after the time limit, and a closed port fails', async () => {
    await expect(isServerReachable(`${base}/hang`, 200)).resolves.toBe(false);
    await expect(isServerReachable('http://127.0.0.1:1/')).resolves.toBe(false);
  });
});
