// @vitest-environment node
// Every generator's code is run for real against a loopback echo server with
// the runtimes this machine has, and the bytes that arrive are compared with
// the request: nothing in a shared request may change what the code does.
import { execFile } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { createServer, type IncomingMessage, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { generateSnippet, type SnippetLanguageId } from './generators';
import type { SnippetRequest } from './snippetRequest';

const run = promisify(execFile);

/** Text that breaks a literal, interpolates or runs a command in some language. */
const hostileAscii = `'"\\ $x \${1+1} #{1+1} \`id\` $(id) %s {{v}}`;
const hostileText = `${hostileAscii}\nline two\u0001\t€\u2028\u0085end`;
const uploadName = 'local-secret.txt';

interface Received {
  method: string;
  path: string;
  hostile: string | undefined;
  body: Buffer;
}

interface RunCase {
  name: string;
  request: (base: string) => SnippetRequest;
  expectBody: string;
}

const cases: RunCase[] = [
  {
    name: 'hostile url, header and body',
    request: (base) => {
      const url = new URL(`${base}/c0/a'b$x(1)/`);
      url.searchParams.set('q', hostileText);
      return {
        method: 'POST',
        url: url.href,
        headers: [
          ['X-Hostile', hostileAscii],
          ['Content-Type', 'text/plain; charset=utf-8'],
        ],
        body: hostileText,
      };
    },
    expectBody: hostileText,
  },
  {
    name: 'body naming a local file',
    request: (base) => ({ method: 'PUT', url: `${base}/c1`, headers: [['X-Hostile', hostileAscii]], body: `@${uploadName}` }),
    expectBody: `@${uploadName}`,
  },
  { name: 'HEAD', request: (base) => ({ method: 'HEAD', url: `${base}/c2`, headers: [['X-Hostile', hostileAscii]], body: null }), expectBody: '' },
  { name: 'POST without body', request: (base) => ({ method: 'POST', url: `${base}/c3`, headers: [], body: null }), expectBody: '' },
];

let server: Server;
let base = '';
const received = new Map<string, Received>();

function caseKey(path: string): string {
  return path.split('/')[1] ?? '';
}

async function readBody(request: IncomingMessage): Promise<Buffer> {
  const chunks: Buffer[] = [];
  for await (const chunk of request) chunks.push(chunk as Buffer);
  return Buffer.concat(chunks);
}

beforeAll(async () => {
  server = createServer((request, response) => {
    void readBody(request).then((body) => {
      const path = request.url ?? '';
      const hostile = request.headers['x-hostile'];
      received.set(`${request.headers['x-runtime'] ?? ''}:${caseKey(path)}`, {
        method: request.method ?? '',
        path,
        hostile: Array.isArray(hostile) ? hostile.join(', ') : hostile,
        body,
      });
      response.writeHead(200, { 'content-type': 'text/plain' }).end('ok');
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});

afterAll(async () => {
  await new Promise((resolve) => server.close(resolve));
});

/** Tags each request with the runtime, so one server serves every runtime at once. */
function tagged(request: SnippetRequest, runtime: string): SnippetRequest {
  return { ...request, headers: [...request.headers, ['X-Runtime', runtime]] };
}

/** Why a runtime cannot run here, or null when it can. */
async function missing(command: string, args: string[]): Promise<string | null> {
  try {
    await run(command, args, { timeout: 60_000 });
    return null;
  } catch (error) {
    return `${command} ${args.join(' ')} failed: ${(error as Error).message.split('\n')[0]}`;
  }
}

type Runner = (snippets: string[], dir: string) => Promise<void>;

/** Runs each snippet as a file of its own, all at once. */
function perFile(extension: string, command: string, args: string[] = []): Runner {
  return async (snippets, dir) => {
    await Promise.all(
      snippets.map(async (code, index) => {
        const file = join(dir, `case${index}.${extension}`);
        await writeFile(file, code);
        await run(command, [...args, file], { cwd: dir, timeout: 60_000 });
      }),
    );
  };
}

/** Java has no top-level statements: each snippet becomes a method of one class, compiled once. */
const runJava: Runner = async (snippets, dir) => {
  const imports = new Set<string>();
  const methods = snippets.map((code, index) => {
    const lines = code.split('\n');
    for (const line of lines) if (line.startsWith('import ')) imports.add(line);
    const statements = lines.filter((line) => !line.startsWith('import '));
    return `static void case${index}() throws Exception {\n${statements.join('\n')}\n}`;
  });
  const calls = snippets.map((_, index) => `case${index}();`).join('\n');
  const source = `${[...imports].join('\n')}\npublic class Main {\n${methods.join('\n')}\npublic static void main(String[] args) throws Exception {\n${calls}\n}\n}\n`;
  await writeFile(join(dir, 'Main.java'), source);
  await run('java', ['Main.java'], { cwd: dir, timeout: 120_000 });
};

/** Go: each snippet is a file of one package with its main renamed, built once. */
const runGo: Runner = async (snippets, dir) => {
  await Promise.all(
    snippets.map((code, index) => writeFile(join(dir, `case${index}.go`), code.replace('func main() {', `func case${index}() {`))),
  );
  const calls = snippets.map((_, index) => `\tcase${index}()`).join('\n');
  await writeFile(join(dir, 'main.go'), `package main\n\nfunc main() {\n${calls}\n}\n`);
  await writeFile(join(dir, 'go.mod'), 'module snippets\n\ngo 1.19\n');
  await run('go', ['run', '.'], { cwd: dir, timeout: 180_000, env: { ...process.env, GOCACHE: join(tmpdir(), 'vorq-snippet-gocache'), GOFLAGS: '-mod=mod' } });
};

const pythonCommand = 'python3';

const runtimes: Array<{ language: SnippetLanguageId; probe: [string, string[]]; runner: Runner }> = [
  { language: 'curl', probe: ['curl', ['--version']], runner: perFile('sh', 'sh') },
  { language: 'javascript', probe: ['node', ['--version']], runner: perFile('mjs', 'node') },
  { language: 'python', probe: [pythonCommand, ['-c', 'import requests']], runner: perFile('py', pythonCommand) },
  { language: 'java', probe: ['java', ['-version']], runner: runJava },
  { language: 'go', probe: ['go', ['version']], runner: runGo },
  { language: 'php', probe: ['php', ['-r', 'curl_version();']], runner: perFile('php', 'php') },
  { language: 'ruby', probe: ['ruby', ['-rnet/http', '-e', '']], runner: perFile('rb', 'ruby') },
];

describe('snippets run against a loopback echo server', () => {
  it.concurrent.each(runtimes)('$language sends exactly the request', async ({ language, probe, runner }) => {
    const reason = await missing(...probe);
    if (reason !== null) {
      console.warn(`${language} snippets not run: ${reason}`);
      return;
    }
    const dir = await mkdtemp(join(tmpdir(), `vorq-snippet-${language}-`));
    try {
      // A body "@name" must never upload this file.
      await writeFile(join(dir, uploadName), 'FILE CONTENTS');
      const requests = cases.map((entry) => tagged(entry.request(base), language));
      await runner(
        requests.map((request) => generateSnippet(language, request)),
        dir,
      );
      cases.forEach((entry, index) => {
        const request = requests[index]!;
        const got = received.get(`${language}:c${index}`);
        expect(got, entry.name).toBeDefined();
        expect(got!.method, entry.name).toBe(request.method);
        expect(`${base}${got!.path}`, entry.name).toBe(request.url);
        if (request.headers.some(([name]) => name === 'X-Hostile')) expect(got!.hostile, entry.name).toBe(hostileAscii);
        expect(got!.body.toString('utf8'), entry.name).toBe(entry.expectBody);
      });
    } finally {
      await rm(dir, { recursive: true, force: true });
    }
  });
});
