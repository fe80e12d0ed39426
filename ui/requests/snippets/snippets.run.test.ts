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
  headers: IncomingMessage['headers'];
  body: Buffer;
}

/** The bytes a URL stands for, as hex: the languages encode different characters, never different bytes. */
function percentDecoded(text: string): string {
  const parts = text.split(/(%[0-9A-Fa-f]{2})/);
  return Buffer.concat(parts.map((part, index) => (index % 2 === 1 ? Buffer.from(part.slice(1), 'hex') : Buffer.from(part)))).toString('hex');
}

/** Path and query of a URL as typed: everything after the authority, up to a fragment. */
function target(url: string): string {
  return url.replace(/^[a-z]+:\/\/[^/?#]*/i, '').replace(/#[\s\S]*$/, '');
}

interface RunCase {
  name: string;
  request: (bases: Bases) => SnippetRequest;
  /** The body that must arrive. */
  expectBody: string;
  /** Header values that must arrive, by lower-case name; undefined for a header that must not. */
  expectHeaders: Record<string, string | undefined>;
  /** What a client that sends only ASCII header values must deliver instead. */
  asciiOnly?: Record<string, string | undefined>;
}

interface Bases {
  ipv4: string;
  ipv6: string;
}

const injected = 'a\r\nX-Injected: yes';
const utf8Value = 'caf\u00e9 \u20ac \u{1F600}';

// Rows: hostile requests; columns: the runtimes below. Every cell runs the row's snippet for real.
const cases: RunCase[] = [
  {
    name: 'hostile url, header and body',
    request: ({ ipv4 }) => {
      const url = new URL(`${ipv4}/c0/a'b$x(1)/`);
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
    expectHeaders: { 'x-hostile': hostileAscii },
  },
  {
    name: 'body naming a local file',
    request: ({ ipv4 }) => ({ method: 'PUT', url: `${ipv4}/c1`, headers: [['X-Hostile', hostileAscii]], body: `@${uploadName}` }),
    expectBody: `@${uploadName}`,
    expectHeaders: { 'x-hostile': hostileAscii },
  },
  {
    name: 'HEAD',
    request: ({ ipv4 }) => ({ method: 'HEAD', url: `${ipv4}/c2`, headers: [['X-Hostile', hostileAscii]], body: null }),
    expectBody: '',
    expectHeaders: { 'x-hostile': hostileAscii },
  },
  { name: 'POST without body', request: ({ ipv4 }) => ({ method: 'POST', url: `${ipv4}/c3`, headers: [], body: null }), expectBody: '', expectHeaders: {} },
  {
    name: 'header value or name with CR LF',
    request: ({ ipv4 }) => ({
      method: 'POST',
      url: `${ipv4}/c4`,
      headers: [
        ['X-Hostile', injected],
        [`X-Name: 1\r\nX-Injected: yes\r\nX-Rest`, 'v'],
        ['X-Kept', 'kept'],
      ],
      body: 'b',
    }),
    expectBody: 'b',
    expectHeaders: { 'x-hostile': undefined, 'x-injected': undefined, 'x-name': undefined, 'x-rest': undefined, 'x-kept': 'kept' },
  },
  {
    name: 'NUL in body and header',
    request: ({ ipv4 }) => ({
      method: 'POST',
      url: `${ipv4}/c5`,
      headers: [
        ['X-Nul', 'a\u0000b'],
        ['Content-Type', 'application/octet-stream'],
      ],
      body: 'a\u0000b\u00001\\0 \'%s\'',
    }),
    expectBody: 'a\u0000b\u00001\\0 \'%s\'',
    expectHeaders: { 'x-nul': undefined },
  },
  {
    name: 'brackets and braces in the path, an unresolved reference with quotes',
    request: ({ ipv4 }) => ({
      method: 'GET',
      url: `${ipv4}/c6/items[0]/{{id}}/"q"/\`x\`/a|b^c%zz\\d/caf\u00e9 x?a[]=1&b={x}#f#g`,
      headers: [],
      body: null,
    }),
    expectBody: '',
    expectHeaders: {},
  },
  {
    name: 'IPv6 host',
    request: ({ ipv6 }) => ({ method: 'PUT', url: `${ipv6}/c7?x=[1]`, headers: [['X-Kept', 'kept']], body: 'six' }),
    expectBody: 'six',
    expectHeaders: { 'x-kept': 'kept' },
  },
  {
    name: 'header value beyond ASCII',
    request: ({ ipv4 }) => ({ method: 'GET', url: `${ipv4}/c8`, headers: [['X-Utf8', utf8Value]], body: null }),
    expectBody: '',
    // Sent as its UTF-8 bytes, as a send sends it, or left out by a client that would send "?" instead.
    expectHeaders: { 'x-utf8': Buffer.from(utf8Value).toString('latin1') },
    asciiOnly: { 'x-utf8': undefined },
  },
  {
    name: 'a method without a class of its own in some libraries',
    request: ({ ipv4 }) => ({ method: 'PURGE', url: `${ipv4}/c9`, headers: [['X-Kept', 'kept']], body: null }),
    expectBody: '',
    expectHeaders: { 'x-kept': 'kept' },
  },
];

const servers: Server[] = [];
const bases: Bases = { ipv4: '', ipv6: '' };
const received = new Map<string, Received>();

function caseKey(path: string): string {
  return path.split(/[/?]/)[1] ?? '';
}

async function readBody(request: IncomingMessage): Promise<Buffer> {
  const chunks: Buffer[] = [];
  for await (const chunk of request) chunks.push(chunk as Buffer);
  return Buffer.concat(chunks);
}

async function listen(host: string): Promise<string> {
  const server = createServer((request, response) => {
    void readBody(request).then((body) => {
      const path = request.url ?? '';
      received.set(`${request.headers['x-runtime'] ?? ''}:${caseKey(path)}`, { method: request.method ?? '', path, headers: request.headers, body });
      response.writeHead(200, { 'content-type': 'text/plain' }).end('ok');
    });
  });
  servers.push(server);
  await new Promise<void>((resolve) => server.listen(0, host, resolve));
  const { port } = server.address() as AddressInfo;
  return `http://${host.includes(':') ? `[${host}]` : host}:${port}`;
}

beforeAll(async () => {
  bases.ipv4 = await listen('127.0.0.1');
  bases.ipv6 = await listen('::1');
});

afterAll(async () => {
  await Promise.all(servers.map((server) => new Promise((resolve) => server.close(resolve))));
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
      const requests = cases.map((entry) => tagged(entry.request(bases), language));
      await runner(
        requests.map((request) => generateSnippet(language, request)),
        dir,
      );
      cases.forEach((entry, index) => {
        const request = requests[index]!;
        const got = received.get(`${language}:c${index}`);
        expect(got, entry.name).toBeDefined();
        expect(got!.method, entry.name).toBe(request.method);
        expect(percentDecoded(got!.path), `${entry.name}: ${got!.path}`).toBe(percentDecoded(target(request.url)));
        const expectHeaders = language === 'java' ? { ...entry.expectHeaders, ...entry.asciiOnly } : entry.expectHeaders;
        for (const [name, value] of Object.entries(expectHeaders)) expect(got!.headers[name], `${entry.name}: ${name}`).toBe(value);
        expect(got!.body.toString('hex'), entry.name).toBe(Buffer.from(entry.expectBody).toString('hex'));
      });
    } finally {
      await rm(dir, { recursive: true, force: true });
    }
  });
});
