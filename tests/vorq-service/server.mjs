// @ts-check
/**
 * A stand-in for the Vorq service on loopback: the REST API under
 * "/api/users" with bearer tokens and envelope replies, the two-step
 * sign-in, the realtime endpoint with its channel authorisation, and test
 * switches that make calls fail, answer 401 or answer slowly.
 *
 * Switches are set in-process (`addRule`), or over HTTP under "/__control"
 * when the test started the service with `testControls` (a person's
 * service never has them: any caller reaching its port could sign in as
 * anyone). GET "/__control/last-import" gives the raw text of the last
 * collection posted to the import route, as it came over the wire.
 *
 * Only the app's pages and programs on this machine are answered: a call
 * from another site's page, or addressed to a name other than loopback's,
 * is refused (`callers.mjs`).
 *
 * The version list of "/appVersions" starts as `options.appVersions` (empty
 * without) and is replaced by `setAppVersions` or "PUT /__control/app-versions"
 * with a JSON array. Installer files are served under "/files/<name>": a
 * small made-up file per name, `installerBytes(name)`.
 */
import { randomInt } from 'node:crypto';
import { EventEmitter } from 'node:events';
import { createServer } from 'node:http';
import { readDataFile, writeDataFile } from './dataFile.mjs';
import { callerRefusal } from './callers.mjs';
import { attachRealtime, channelSignature, SOCKET_ID_PATTERN } from './realtime.mjs';
import { CALL_BOUNDS, closeAfterAnswer, hasBody, IMPORT_BOUNDS, OPEN_CALL_BOUNDS, readBodyWithin } from './requestBody.mjs';
import { failureReply, fail, mobileRefusal, ok, routes } from './routes.mjs';
import { StandInStore } from './store.mjs';

/** @typedef {Record<string, any>} Rec */
/** @typedef {{ status: number, body: unknown }} Reply */
/**
 * A test switch: calls whose method and path match answer `status` with
 * `body`, wait `delayMs` first, or lose their connection (`drop`).
 * @typedef {object} Rule
 * @property {string} [method]
 * @property {string} [path] regular expression over the path below the API base
 * @property {number} [status]
 * @property {unknown} [body]
 * @property {number} [delayMs]
 * @property {boolean} [drop]
 * @property {number} [times] how many calls it applies to; unlimited when absent
 */

// The limits a caller meets, for the tests that probe them.
export { MAX_BODY_BYTES, MAX_IMPORT_BODY_BYTES, MAX_OPEN_BODY_BYTES } from './requestBody.mjs';
export { MAX_FOLDER_DEPTH } from './store.mjs';

export const API_BASE_PATH = '/api/users';
const CONTROL_PATH = '/__control';
const IMPORT_PATH = /^\/workspace\/[^/]+\/import$/;
const KEEP_ALIVE_MS = 30_000;

/**
 * @typedef {object} ServiceOptions
 * @property {number} [port] 0 picks a free port
 * @property {string} [signInCode] accept this code instead of a random one
 * @property {string} [realtimeAppKey]
 * @property {string} [realtimeAppSecret]
 * @property {(line: string) => void} [log] where the sign-in codes are printed
 * @property {string} [dataFile] keep the records in this file across runs; in memory only without it
 * @property {Rec[]} [appVersions] the published versions listed at the start
 * @property {boolean} [testControls] answer the test switches over HTTP under "/__control";
 *   only a test's own service has them, as any caller reaching the port could use them
 */

export const INSTALLER_PATH = '/files/';

/** Where the run command points the signed updater's feed. */
export const RELEASE_MANIFEST_PATH = '/releases/latest/download/latest.json';

/**
 * The feed's manifest: the installed version only, so the signed updater
 * finds nothing newer. Signed packages come from the tests' own feed.
 * @param {string} origin
 */
function releaseManifest(origin) {
  return {
    version: '1.0.3',
    notes: 'Current release',
    pub_date: '2026-12-01T00:00:00Z',
    platforms: { 'linux-x86_64': { url: `${origin}${INSTALLER_PATH}vorq-1.0.3-x86_64`, signature: '' } },
  };
}

/** The made-up installer served under a name: a few kilobytes that name it. @param {string} name */
export function installerBytes(name) {
  const line = `Vorq stand-in installer ${name}\n`;
  return Buffer.from(line.repeat(Math.ceil(4096 / line.length)));
}

/** @param {ServiceOptions} [options] */
export async function startVorqService(options = {}) {
  const store = new StandInStore();
  const dataFile = options.dataFile;
  const kept = dataFile ? readDataFile(dataFile) : null;
  if (kept) store.restore(kept);
  if (options.appVersions) store.appVersions = options.appVersions;
  const events = new EventEmitter();
  const appKey = options.realtimeAppKey ?? 'vorqlocalstandinkey0';
  const appSecret = options.realtimeAppSecret ?? 'vorq-local-stand-in-secret';
  const log = options.log ?? ((line) => console.log(line));
  /** @type {Map<string, string>} */
  const pendingCodes = new Map();
  /** @type {Array<Rule & { id: number }>} */
  let rules = [];
  let nextRuleId = 1;

  /** @param {Rule} rule */
  function addRule(rule) {
    // A rule's pattern is tried on every later call: a broken one is refused here.
    if (rule.path !== undefined) new RegExp(rule.path);
    const id = nextRuleId++;
    rules.push({ ...rule, id });
    return id;
  }

  /** @param {string} method @param {string} path */
  function takeRule(method, path) {
    const rule = rules.find(
      (candidate) =>
        (!candidate.method || candidate.method.toUpperCase() === method) &&
        (!candidate.path || new RegExp(candidate.path).test(path)),
    );
    if (!rule) return undefined;
    if (rule.times !== undefined && --rule.times <= 0) rules = rules.filter((candidate) => candidate !== rule);
    return rule;
  }

  /** @param {number} workspaceId @param {string} event @param {Rec} data */
  function broadcast(workspaceId, event, data) {
    events.emit('broadcast', { channel: `private-workspace.${workspaceId}`, event, data });
  }

  /** @param {number} workspaceId @param {number} memberId */
  function endAccess(workspaceId, memberId) {
    realtime.endAccess(`private-workspace.${workspaceId}`, memberId);
  }

  /** @param {string} mobile */
  function newSession(mobile) {
    const existing = store.memberByMobile(mobile);
    const member = existing ?? store.createMember(mobile);
    return { member, token: store.issueToken(member.id), isNew: !existing };
  }

  /** @param {Rec} body @returns {Reply} */
  function signIn(body) {
    const mobile = typeof body.mobile === 'string' ? body.mobile.trim() : '';
    const notMobile = mobileRefusal(mobile);
    if (notMobile) return notMobile;
    if (Number(body.step) === 1) {
      const code = options.signInCode ?? String(randomInt(0, 1_000_000)).padStart(6, '0');
      pendingCodes.set(mobile, code);
      log(JSON.stringify({ signInCode: code, mobile }));
      log(`Sign-in code for ${mobile}: ${code}`);
      return ok(null, 'Verification code sent.');
    }
    if (Number(body.step) === 2) {
      if (!pendingCodes.has(mobile) || pendingCodes.get(mobile) !== String(body.code ?? '')) {
        return fail(422, 'Invalid or expired code.', { code: ['The code is invalid or has expired.'] });
      }
      pendingCodes.delete(mobile);
      const { member, token, isNew } = newSession(mobile);
      return ok({ token, is_new: isNew, user: { id: member.id, name: member.name, mobile } }, isNew ? 'Welcome to Vorq.' : 'Welcome back.');
    }
    return fail(422, 'Unknown sign-in step.', { step: ['The step must be 1 or 2.'] });
  }

  /** Writes every record to the data file, when there is one; a failure is told, not fatal. */
  function keepRecords() {
    if (!dataFile) return;
    try {
      writeDataFile(dataFile, store.snapshot());
    } catch (error) {
      console.error(`Could not save the records to ${dataFile}: ${/** @type {Error} */ (error).message}`);
    }
  }

  /** @param {Rec} member @param {Rec} body @returns {Reply} */
  function authorizeChannel(member, body) {
    const channel = String(body.channel_name ?? '');
    const match = /^private-workspace\.(\d+)$/.exec(channel);
    const socketId = body.socket_id;
    if (typeof socketId !== 'string' || !SOCKET_ID_PATTERN.test(socketId)) return fail(422, 'The socket id is not valid.');
    if (!match || !store.canAccess(member.id, Number(match[1]))) return fail(403, 'Channel refused.');
    realtime.grant(socketId, channel, member.id);
    // The protocol client takes this reply as it is: no envelope.
    return { status: 200, body: { auth: channelSignature(appKey, appSecret, socketId, channel) } };
  }

  /** @param {string} method @param {string} path @param {Rec | null} member @param {Rec} body @returns {Reply} */
  function route(method, path, member, body) {
    if (!member) return signIn(body);
    if (method === 'POST' && path === '/broadcasting/auth') return authorizeChannel(member, body);
    for (const [routeMethod, pattern, handler] of routes) {
      if (routeMethod !== method) continue;
      const params = matchPath(pattern, path);
      if (!params) continue;
      try {
        return handler({ store, member, params, body, broadcast, endAccess });
      } catch (error) {
        const reply = failureReply(error);
        if (reply) return reply;
        throw error;
      }
    }
    return fail(404, 'Not found.');
  }

  /** The raw body of the last POST to the import route; null before one. */
  /** @type {string | null} */
  let lastImportText = null;

  /** @param {string} method @param {string} path @param {Rec} body @returns {Reply} */
  function control(method, path, body) {
    if (method === 'POST' && path === '/rules') {
      try {
        return { status: 200, body: { id: addRule(/** @type {Rule} */ (body)) } };
      } catch (error) {
        return { status: 400, body: { message: `The rule's path is not a regular expression: ${/** @type {Error} */ (error).message}` } };
      }
    }
    if (method === 'DELETE' && path === '/rules') {
      rules = [];
      return { status: 200, body: {} };
    }
    if (method === 'PUT' && path === '/app-versions') {
      if (!Array.isArray(body)) return { status: 400, body: { message: 'The version list must be a JSON array.' } };
      store.appVersions = body;
      return { status: 200, body: {} };
    }
    if (method === 'GET' && path === '/last-import') return { status: 200, body: { text: lastImportText } };
    if (method === 'GET' && path === '/codes') return { status: 200, body: Object.fromEntries(pendingCodes) };
    if (method === 'POST' && path === '/sessions') {
      const { member, token } = newSession(String(body.mobile ?? ''));
      keepRecords();
      return { status: 200, body: { token, member } };
    }
    if (path.startsWith('/realtime/')) {
      const reply = realtime.control(method, path.slice('/realtime'.length), body);
      if (reply) return reply;
    }
    if (method === 'POST' && path === '/revoke-tokens') {
      store.tokens.clear();
      keepRecords();
      return { status: 200, body: {} };
    }
    return { status: 404, body: { message: 'Unknown control.' } };
  }

  /**
   * The body of a call as JSON, or null when it was refused (too large,
   * nested too deep, too many values, not JSON) and the refusal already answered.
   * @param {import('node:http').IncomingMessage} req @param {import('node:http').ServerResponse} res
   * @param {import('./requestBody.mjs').BodyBounds} bounds
   * @returns {Promise<{ text: string, body: Rec } | null>}
   */
  async function readJsonBody(req, res, bounds) {
    const read = await readBodyWithin(req, bounds);
    if ('refusal' in read) {
      // The rest of the body stays unread: the connection ends with the answer.
      closeAfterAnswer(req, res);
      writeReply(res, fail(read.refusal.status, read.refusal.message));
      return null;
    }
    const text = read.text;
    if (!text.trim()) return { text, body: {} };
    /** @type {unknown} */
    let body;
    try {
      body = JSON.parse(text);
    } catch {
      writeReply(res, fail(400, 'The body is not valid JSON.'));
      return null;
    }
    // Handlers read fields of the body: null or a bare value has none.
    if (body === null || typeof body !== 'object') {
      writeReply(res, fail(400, 'The body must be a JSON object or list.'));
      return null;
    }
    return { text, body: /** @type {Rec} */ (body) };
  }

  /** @param {import('node:http').IncomingMessage} req @param {import('node:http').ServerResponse} res */
  async function handle(req, res) {
    const url = new URL(req.url ?? '/', 'http://127.0.0.1');
    const method = (req.method ?? 'GET').toUpperCase();
    /** Answers without reading the body; a body is dropped and its connection closed after the answer. @param {Reply} reply */
    const answerUnread = (reply) => {
      if (hasBody(req)) closeAfterAnswer(req, res);
      writeReply(res, reply);
    };
    res.setHeader('Vary', 'Origin');
    const refusal = callerRefusal(req, port);
    if (refusal) {
      answerUnread(fail(refusal.status, refusal.message));
      return;
    }
    // The app's page in a browser is served from another loopback port.
    if (req.headers.origin !== undefined) {
      res.setHeader('Access-Control-Allow-Origin', req.headers.origin);
      res.setHeader('Access-Control-Allow-Methods', 'GET, POST, PATCH, PUT, DELETE, OPTIONS');
      res.setHeader('Access-Control-Allow-Headers', req.headers['access-control-request-headers'] ?? 'Authorization, Content-Type, Accept');
    }
    if (method === 'OPTIONS') {
      res.writeHead(204).end();
      return;
    }

    if (method === 'GET' && url.pathname.startsWith(INSTALLER_PATH) && url.pathname.length > INSTALLER_PATH.length) {
      const bytes = installerBytes(decodeURIComponent(url.pathname.slice(INSTALLER_PATH.length)));
      res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': bytes.length });
      res.end(bytes);
      return;
    }
    if (method === 'GET' && url.pathname === RELEASE_MANIFEST_PATH) {
      answerUnread({ status: 200, body: releaseManifest(origin) });
      return;
    }
    if (options.testControls && url.pathname.startsWith(`${CONTROL_PATH}/`)) {
      const read = await readJsonBody(req, res, CALL_BOUNDS);
      if (read) writeReply(res, control(method, url.pathname.slice(CONTROL_PATH.length), read.body));
      return;
    }
    if (!url.pathname.startsWith(`${API_BASE_PATH}/`)) {
      answerUnread(fail(404, 'Not found.'));
      return;
    }
    const path = url.pathname.slice(API_BASE_PATH.length);
    // Tests see which client sent each call (the desktop marks its own).
    events.emit('request', { method, path, headers: req.headers });
    const rule = takeRule(method, path);
    if (rule?.delayMs) await new Promise((resolve) => setTimeout(resolve, rule.delayMs));
    if (rule?.drop) {
      req.socket.destroy();
      return;
    }
    if (rule?.status) {
      answerUnread({ status: rule.status, body: rule.body ?? { status: false, message: rule.status === 401 ? 'Unauthenticated.' : 'Simulated failure.' } });
      return;
    }
    const token = /^Bearer\s+(.+)$/i.exec(req.headers.authorization ?? '')?.[1]?.trim() ?? '';
    const member = store.memberForToken(token) ?? null;
    // Only the sign-in is open to callers without a token; the others are refused before their body is read.
    const signingIn = method === 'POST' && path === '/login';
    if (!member && !signingIn) {
      answerUnread(fail(401, 'Unauthenticated.'));
      return;
    }
    const importing = method === 'POST' && IMPORT_PATH.test(path);
    // Anyone may send a sign-in: it takes a few hundred bytes.
    const bounds = signingIn ? OPEN_CALL_BOUNDS : importing ? IMPORT_BOUNDS : CALL_BOUNDS;
    const read = await readJsonBody(req, res, bounds);
    if (!read) return;
    if (importing) lastImportText = read.text;
    /** @type {Reply} */
    let reply;
    try {
      reply = route(method, path, signingIn ? null : member, read.body);
    } catch (error) {
      // A fault in one call answers that call; the service stays up for the rest.
      console.error(`${method} ${path} failed: ${/** @type {Error} */ (error)?.stack ?? error}`);
      reply = fail(500, 'The service could not handle this call.');
    }
    // Saved before the answer, so an answered change is never lost.
    if (method !== 'GET') keepRecords();
    writeReply(res, reply);
  }

  const server = createServer((req, res) => {
    handle(req, res).catch((error) => {
      // Nothing a caller sends may stop the service: a failure ends this call only.
      console.error(`${req.method} ${req.url} failed: ${/** @type {Error} */ (error)?.stack ?? error}`);
      if (res.headersSent || req.destroyed) {
        res.destroy();
        return;
      }
      if (!req.complete) closeAfterAnswer(req, res);
      writeReply(res, fail(500, 'The service could not handle this call.'));
    });
  });

  // Node's 5 s lets an idle kept-alive connection close just as a busy
  // caller sends its next call on it, which then fails with a reset.
  server.keepAliveTimeout = KEEP_ALIVE_MS;

  const realtime = attachRealtime({ server, appKey, appSecret, events, refusal: (req) => callerRefusal(req, port) });

  /** Known once it listens, before any call comes. */
  let port = 0;
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(options.port ?? 0, '127.0.0.1', () => resolve(undefined));
  });
  const address = server.address();
  port = typeof address === 'object' && address ? address.port : 0;
  const origin = `http://127.0.0.1:${port}`;

  return {
    port,
    origin,
    apiBaseUrl: `${origin}${API_BASE_PATH}`,
    realtimeAppKey: appKey,
    realtimeAppSecret: appSecret,
    /** The HTTP server, for a realtime endpoint to share. */
    server,
    store,
    /** Emits "broadcast" {channel, event, data} for every change. */
    events,
    /** The realtime endpoint's test switches. */
    realtime,
    addRule,
    clearRules: () => {
      rules = [];
    },
    /** The code waiting for a mobile number, if any. @param {string} mobile */
    codeFor: (mobile) => pendingCodes.get(mobile),
    /** Replaces the published versions. @param {Rec[]} list */
    setAppVersions: (list) => {
      store.appVersions = list;
    },
    /** Signs a member in without the code steps. @param {string} mobile */
    createSession: (mobile) => {
      const session = newSession(mobile);
      keepRecords();
      return session;
    },
    close: () =>
      new Promise((resolve) => {
        realtime.close();
        server.closeAllConnections();
        server.close(() => resolve(undefined));
      }),
  };
}

/** @param {string} pattern @param {string} path @returns {Record<string, number> | null} */
function matchPath(pattern, path) {
  const wanted = pattern.split('/');
  const actual = path.split('/');
  if (wanted.length !== actual.length) return null;
  /** @type {Record<string, number>} */
  const params = {};
  for (let index = 0; index < wanted.length; index++) {
    const part = /** @type {string} */ (wanted[index]);
    const value = /** @type {string} */ (actual[index]);
    if (part.startsWith(':')) {
      if (!/^\d+$/.test(value)) return null;
      params[part.slice(1)] = Number(value);
    } else if (part !== value) {
      return null;
    }
  }
  return params;
}

/**
 * Writes a reply. It is written as JSON here, inside the call's own
 * failure handling: a reply that cannot be written answers 500 instead.
 * @param {import('node:http').ServerResponse} res @param {Reply} reply
 */
function writeReply(res, reply) {
  let status = reply.status;
  let text;
  try {
    text = JSON.stringify(reply.body);
  } catch (error) {
    console.error(`A reply could not be written: ${/** @type {Error} */ (error).message}`);
    status = 500;
    text = JSON.stringify(fail(500, 'The service could not write this reply.').body);
  }
  res.writeHead(status, { 'Content-Type': 'application/json; charset=utf-8' });
  res.end(text);
}
