// @ts-check
/**
 * Reading request bodies within bounds. A body is kept only as far as the
 * size limit: past it nothing more is kept and the caller answers 413, so no
 * call can make the service hold more than the limit in memory. Its JSON is
 * scanned as it arrives, so a body too deep or holding too many values to
 * parse at once is refused (422) before it is parsed.
 */

import { JsonScan } from './jsonScan.mjs';
import { MAX_BODY_DEPTH } from './shapes.mjs';

const MiB = 1024 * 1024;

/** Any call's body: far above what a saved request or example holds. */
export const MAX_BODY_BYTES = 32 * MiB;

/** A collection import's body: large exports (the 50 MB benchmark) still fit. */
export const MAX_IMPORT_BODY_BYTES = 128 * MiB;

/** A call open without a token (the sign-in, a few hundred bytes): anyone may send one. */
export const MAX_OPEN_BODY_BYTES = 64 * 1024;

/**
 * How many values a body may hold, and one object keys: the app's bodies
 * hold a few hundred, an import of 10,000 requests a few hundred thousand.
 * Parsing a million takes a small part of a second; many more, or an object
 * of many keys, hold every caller up for seconds.
 */
const MAX_BODY_VALUES = 1_000_000;
const MAX_IMPORT_VALUES = 2_000_000;
const MAX_OBJECT_KEYS = 10_000;

/**
 * How deep an import may nest before it is parsed: far deeper than any
 * collection, so one nesting folders too deep is told so by the import.
 */
const MAX_IMPORT_DEPTH = 10_000;

/** @type {BodyBounds} */
export const CALL_BOUNDS = { limit: MAX_BODY_BYTES, shape: { maxDepth: MAX_BODY_DEPTH, maxValues: MAX_BODY_VALUES, maxKeys: MAX_OBJECT_KEYS } };
/** @type {BodyBounds} */
export const OPEN_CALL_BOUNDS = { ...CALL_BOUNDS, limit: MAX_OPEN_BODY_BYTES };
/** @type {BodyBounds} */
export const IMPORT_BOUNDS = { limit: MAX_IMPORT_BODY_BYTES, shape: { maxDepth: MAX_IMPORT_DEPTH, maxValues: MAX_IMPORT_VALUES, maxKeys: MAX_OBJECT_KEYS } };

/** How long the rest of a body left unread is drained after the answer, at most. */
const LINGER_MS = 30_000;

/** @param {number} bytes */
function sizeText(bytes) {
  return bytes < MiB ? `${bytes / 1024} KiB` : `${bytes / MiB} MiB`;
}

/** @param {import('node:http').IncomingMessage} req */
function declaredLength(req) {
  const length = Number(req.headers['content-length']);
  return Number.isFinite(length) ? length : null;
}

/**
 * Whether a call carries a body (declared, or streamed in chunks). One
 * answered before it is read is dropped, and its connection closed after
 * the answer (`closeAfterAnswer`).
 * @param {import('node:http').IncomingMessage} req
 */
export function hasBody(req) {
  const length = declaredLength(req);
  return length === null ? req.headers['transfer-encoding'] !== undefined : length > 0;
}

/**
 * @typedef {object} BodyBounds
 * @property {number} limit bytes
 * @property {import('./jsonScan.mjs').ScanBounds} shape what the JSON text may hold, scanned as it arrives
 */

/** @typedef {{ text: string } | { refusal: { status: number, message: string } }} BodyRead */

/**
 * The body as text, or why it is refused: longer than the limit (413), or
 * nesting or holding more than the bounds allow (422). A refused body is
 * read no further: the rest is left to `closeAfterAnswer`.
 * @param {import('node:http').IncomingMessage} req @param {BodyBounds} bounds
 * @returns {Promise<BodyRead>}
 */
export function readBodyWithin(req, { limit, shape }) {
  const tooLarge = { refusal: { status: 413, message: `The body is larger than the ${sizeText(limit)} this call takes.` } };
  const length = declaredLength(req);
  if (length !== null && length > limit) return Promise.resolve(tooLarge);
  const scan = new JsonScan(shape);
  return new Promise((resolve, reject) => {
    /** @type {Buffer[]} */
    const chunks = [];
    let size = 0;
    /** @param {BodyRead} outcome */
    const stop = (outcome) => {
      req.off('data', onData);
      req.pause();
      resolve(outcome);
    };
    const onData = (/** @type {Buffer} */ chunk) => {
      size += chunk.length;
      if (size > limit) return stop(tooLarge);
      const problem = scan.feed(chunk);
      if (problem) return stop({ refusal: { status: 422, message: problem } });
      chunks.push(chunk);
    };
    req.on('data', onData);
    req.on('end', () => resolve({ text: Buffer.concat(chunks).toString('utf8') }));
    req.on('error', reject);
    // A caller that hangs up mid-body leaves nothing to answer.
    req.on('close', () => {
      if (!req.complete) reject(new Error('The caller closed the connection before the body ended.'));
    });
  });
}

/**
 * Ends the connection of a call answered before its body was read whole.
 * The answer says so (`Connection: close`); once it is out the service
 * stops writing but goes on reading and dropping what still arrives, until
 * the caller closes too (a caller stops sending once it reads the answer)
 * or a while has passed. Closing at once, with the caller still sending,
 * resets the connection, and the reset can reach the caller before it has
 * read the answer, which it then never sees.
 * @param {import('node:http').IncomingMessage} req @param {import('node:http').ServerResponse} res
 */
export function closeAfterAnswer(req, res) {
  const socket = req.socket;
  res.setHeader('Connection', 'close');
  // Node closes the socket of an answer that says "close" once the answer
  // is written; this socket lingers instead.
  socket.destroySoon = () => linger(socket);
  req.resume();
}

/** @param {import('node:net').Socket} socket */
function linger(socket) {
  socket.end();
  const deadline = setTimeout(() => socket.destroy(), LINGER_MS);
  socket.once('close', () => clearTimeout(deadline));
}
