// @ts-check
/**
 * Reading request bodies with a size limit. A body is kept only as far as
 * the limit: past it nothing more is kept and the caller answers 413, so no
 * call can make the service hold more than the limit in memory.
 */

const MiB = 1024 * 1024;

/** Any call's body: far above what a saved request or example holds. */
export const MAX_BODY_BYTES = 32 * MiB;

/** A collection import's body: large exports (the 50 MB benchmark) still fit. */
export const MAX_IMPORT_BODY_BYTES = 128 * MiB;

/** How long the rest of a body left unread is drained after the answer, at most. */
const LINGER_MS = 30_000;

/** @param {number} bytes */
export function sizeText(bytes) {
  return `${bytes / MiB} MiB`;
}

/** @param {import('node:http').IncomingMessage} req */
function declaredLength(req) {
  const length = Number(req.headers['content-length']);
  return Number.isFinite(length) ? length : null;
}

/**
 * Whether a body the service did not read may be longer than `limit`: one
 * declared longer, or one without a declared length (a chunked stream).
 * Such a connection is closed after the answer (`closeAfterAnswer`)
 * instead of being drained to its end.
 * @param {import('node:http').IncomingMessage} req @param {number} limit
 */
export function mayExceed(req, limit) {
  const length = declaredLength(req);
  return length === null ? req.headers['transfer-encoding'] !== undefined : length > limit;
}

/**
 * The body as text, or null when it is longer than `limit` bytes; then
 * reading has stopped there and the rest is left to `closeAfterAnswer`.
 * @param {import('node:http').IncomingMessage} req @param {number} limit
 * @returns {Promise<string | null>}
 */
export function readBodyWithin(req, limit) {
  const length = declaredLength(req);
  if (length !== null && length > limit) return Promise.resolve(null);
  return new Promise((resolve, reject) => {
    /** @type {Buffer[]} */
    const chunks = [];
    let size = 0;
    const onData = (/** @type {Buffer} */ chunk) => {
      size += chunk.length;
      if (size <= limit) {
        chunks.push(chunk);
        return;
      }
      req.off('data', onData);
      req.pause();
      resolve(null);
    };
    req.on('data', onData);
    req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
    req.on('error', reject);
    // A caller that hangs up mid-body leaves nothing to answer.
    req.on('close', () => {
      if (!req.complete) reject(new Error('The caller closed the connection before the body ended.'));
    });
  });
}

/**
 * Ends the connection of a call answered before its body was read whole.
 * Once the answer is out the service closes its side and drains and drops
 * what still arrives until the caller closes too (a caller stops sending
 * once it reads the answer), or cuts the connection after a while. Closing
 * at once, with the caller still sending, resets the connection, and a busy
 * caller can lose the answer before reading it.
 * @param {import('node:http').IncomingMessage} req @param {import('node:http').ServerResponse} res
 */
export function closeAfterAnswer(req, res) {
  const socket = req.socket;
  req.resume();
  res.on('finish', () => {
    socket.end();
    const deadline = setTimeout(() => socket.destroy(), LINGER_MS);
    socket.once('close', () => clearTimeout(deadline));
  });
}
