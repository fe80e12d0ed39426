// The stand-in service as the run command starts it (its own process, no
// test switches) under hostile calls at full size, each while another
// member reads its profile again and again. Prints per call: the answer the
// hostile caller got and when, how many of the other member's calls were
// answered meanwhile and the longest of their waits, and the service's
// resident memory after it. The last rows count the early refusals that
// reached callers which send their whole body before they read.
//
// usage: node bench/service-hostile.mjs
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { readFileSync } from 'node:fs';
import { request } from 'node:http';
import { connect } from 'node:net';
import { loadavg } from 'node:os';
import { createInterface } from 'node:readline';
import { WebSocket } from 'ws';

const MiB = 1024 * 1024;
const CODE = '424242';

const child = spawn(process.execPath, [new URL('../tests/vorq-service/main.mjs', import.meta.url).pathname, '--port', '0', '--code', CODE], {
  stdio: ['ignore', 'pipe', 'inherit'],
});
const lines = createInterface({ input: child.stdout });
const [first] = await once(lines, 'line');
lines.on('line', () => {});
const { port, apiBaseUrl } = JSON.parse(first);

const residentMiB = () => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${child.pid}/status`, 'utf8'))?.[1] ?? 0) / 1024;

async function call(method, path, token, body) {
  const response = await fetch(`${apiBaseUrl}${path}`, {
    method,
    headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: `Bearer ${token}` } : {}) },
    body: body === undefined ? undefined : typeof body === 'string' ? body : JSON.stringify(body),
  });
  return { status: response.status, body: await response.json() };
}

let mobiles = 0;
async function signIn() {
  const mobile = `0915${String(++mobiles).padStart(7, '0')}`;
  await call('POST', '/login', undefined, { mobile, step: 1 });
  const { token } = (await call('POST', '/login', undefined, { mobile, step: 2, code: CODE })).body.data;
  const workspaceId = (await call('GET', '/workspaces', token)).body.data.workspaces[0].id;
  return { token, workspaceId };
}

/** Streams a body in 1 MiB chunks and stops once the answer is in. */
function postRaw(method, path, text, token) {
  return new Promise((resolve) => {
    let sent = 0;
    let answered = false;
    const req = request(`${apiBaseUrl}${path}`, { method, headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: `Bearer ${token}` } : {}) } });
    req.on('response', (res) => {
      answered = true;
      res.resume();
      res.on('end', () => resolve(res.statusCode));
    });
    req.on('error', () => (answered ? undefined : resolve('error')));
    const write = () => {
      while (!answered && sent < text.length) {
        const chunk = text.subarray(sent, sent + MiB);
        sent += chunk.length;
        if (!req.write(chunk)) return;
      }
      if (!answered) req.end();
    };
    req.on('drain', write);
    write();
  });
}

const other = await signIn();

/** Runs `hostile` while the other member calls; prints one row. */
async function measure(name, hostile) {
  let done = false;
  const waits = [];
  const calling = (async () => {
    while (!done) {
      const started = performance.now();
      await call('GET', '/userInfo', other.token);
      waits.push(performance.now() - started);
    }
  })();
  const started = performance.now();
  const outcome = await hostile();
  const took = performance.now() - started;
  done = true;
  await calling;
  const longest = Math.max(...waits);
  console.log(
    `${name.padEnd(58)} ${String(outcome).padEnd(14)} ${took.toFixed(0).padStart(7)} ms   other member: ${String(waits.length).padStart(5)} answered, longest ${longest.toFixed(0).padStart(5)} ms   service ${residentMiB().toFixed(0)} MiB`,
  );
}

const nested = (levels) => Buffer.concat([Buffer.alloc(levels, '['), Buffer.alloc(levels, ']')]);
const repeated = (entry, count) => Buffer.alloc(count * (entry.length + 1) - 1, `${entry},`);
const wrapped = (before, middle, after) => Buffer.concat([Buffer.from(before), middle, Buffer.from(after)]);

console.log(`load ${loadavg().map((value) => value.toFixed(1)).join(' ')}; service at start ${residentMiB().toFixed(0)} MiB`);
const member = await signIn();

const deepSignIn = nested(16 * MiB);
await measure('sign-in of 16M nested lists (32 MiB)', () => postRaw('POST', '/login', deepSignIn));
await measure('four such sign-ins at once', async () => (await Promise.all([1, 2, 3, 4].map(() => postRaw('POST', '/login', deepSignIn)))).join(' '));
await measure("member's rename nesting 16M lists (32 MiB)", () => postRaw('PATCH', `/workspaces/${member.workspaceId}`, deepSignIn, member.token));
const zeros = wrapped('{"info":{"name":"x"},"item":[', repeated('0', 67_000_000), ']}');
await measure(`import of 67M entries (${(zeros.length / MiB).toFixed(0)} MiB)`, () => postRaw('POST', `/workspace/${member.workspaceId}/import`, zeros, member.token));

const folderOf2000 = { info: { name: 'Big folder' }, item: [{ name: 'F', item: Array.from({ length: 2000 }, (_, index) => ({ name: `R${index}`, request: 'http://h/' })) }] };
const imported = (await call('POST', `/workspace/${member.workspaceId}/import`, member.token, folderOf2000)).body.data;
const folder = imported.folders[0];
const ids = folder.requests.map((entry) => entry.id);
for (const count of [4_000_000, 900_000]) {
  const order = Buffer.from(JSON.stringify({ order: Array.from({ length: count }, (_, index) => ids[index % ids.length]) }));
  await measure(`reorder of ${count.toLocaleString('en')} ids in a folder of 2,000 requests`, () => postRaw('PATCH', `/folder/${folder.id}/requests/reorder`, order, member.token));
}
const fullOrder = JSON.stringify({ order: [...ids].reverse() });
await measure('reorder of the folder\'s 2,000 ids (legitimate)', async () => (await call('PATCH', `/folder/${folder.id}/requests/reorder`, member.token, fullOrder)).status);

await measure('realtime: 10,000 subscriptions of 60,000-char names, unread', async () => {
  const socket = new WebSocket(`ws://127.0.0.1:${port}/app/vorqlocalstandinkey0?protocol=7`);
  await once(socket, 'open');
  socket._socket.pause();
  const frame = JSON.stringify({ event: 'pusher:subscribe', data: { channel: `private-${'x'.repeat(60_000)}`, auth: 'k:00' } });
  let closed = false;
  socket.on('close', () => (closed = true));
  socket.on('error', () => {});
  for (let index = 0; index < 10_000 && socket.readyState === WebSocket.OPEN; index++) {
    if (socket.bufferedAmount > 4 * MiB) await new Promise((resolve) => setTimeout(resolve, 5));
    socket.send(frame);
  }
  socket._socket.resume();
  socket.terminate();
  return closed ? 'cut' : 'sent';
});

/** A caller that sends its whole body before it reads; whether it read a status line. */
function busyCaller(head, bodyBytes) {
  return new Promise((resolve) => {
    const socket = connect(port, '127.0.0.1');
    socket.pause();
    const chunk = Buffer.alloc(64 * 1024, 0x20);
    let written = 0;
    let received = '';
    const pump = () => {
      while (written < bodyBytes) {
        written += chunk.length;
        if (!socket.write(chunk)) return;
      }
      socket.off('drain', pump);
      socket.on('data', (data) => (received += data.toString('latin1')));
      socket.resume();
      socket.end();
    };
    socket.on('connect', () => {
      socket.write(head);
      pump();
    });
    socket.on('drain', pump);
    socket.on('error', () => {});
    socket.on('close', () => resolve(received.startsWith('HTTP/1.1 401 ')));
  });
}

for (const [connection, callers] of [['close', 80], ['keep-alive', 160]]) {
  const head = `POST /api/users/workspaces HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nAuthorization: Bearer forged\r\nContent-Length: ${8 * MiB}\r\nConnection: ${connection}\r\n\r\n`;
  await measure(`401 to ${callers} callers of 8 MiB, Connection: ${connection}`, async () => {
    const read = await Promise.all(Array.from({ length: callers }, () => busyCaller(head, 8 * MiB)));
    return `${read.filter(Boolean).length}/${callers} read`;
  });
}

child.kill();
