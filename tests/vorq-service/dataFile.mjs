// @ts-check
/**
 * The stand-in service's data file: every record in one JSON document,
 * replaced whole on each change (written beside it, flushed, renamed over
 * it), so a crash leaves either the old file or the new one. The file holds
 * session tokens: only its owner may read it.
 */
import { closeSync, fsyncSync, mkdirSync, openSync, readFileSync, renameSync, writeSync } from 'node:fs';
import { dirname } from 'node:path';

const FORMAT = 'vorq-stand-in-records/1';

/**
 * The records kept in `path`, or null when there is no file yet.
 * @param {string} path
 * @returns {Record<string, any> | null}
 */
export function readDataFile(path) {
  let text;
  try {
    text = readFileSync(path, 'utf8');
  } catch (error) {
    if (/** @type {NodeJS.ErrnoException} */ (error).code === 'ENOENT') return null;
    throw error;
  }
  let document;
  try {
    document = JSON.parse(text);
  } catch {
    document = null;
  }
  // Never start over a file that is not ours: saving would overwrite it.
  if (document?.format !== FORMAT || typeof document.records !== 'object' || document.records === null) {
    throw new Error(`${path} is not a data file of the stand-in service; move it away or pass another --data-file`);
  }
  return document.records;
}

/**
 * Replaces `path` with `records`.
 * @param {string} path
 * @param {Record<string, any>} records
 */
export function writeDataFile(path, records) {
  mkdirSync(dirname(path), { recursive: true, mode: 0o700 });
  const temporary = `${path}.${process.pid}.tmp`;
  const fd = openSync(temporary, 'w', 0o600);
  try {
    writeSync(fd, JSON.stringify({ format: FORMAT, records }));
    fsyncSync(fd);
  } finally {
    closeSync(fd);
  }
  renameSync(temporary, path);
}
