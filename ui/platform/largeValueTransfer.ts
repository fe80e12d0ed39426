/**
 * Moving a large parsed value between threads in steps. A structured copy of
 * a whole workspace tree (tens of megabytes, mostly in long texts) costs the
 * receiving thread one long block; taking the long texts out and sending
 * them in batches lets the receiver take the value in many short tasks.
 */

type Key = string | number;
/** Where a long text sat in the value, and the text. */
export type DetachedText = [path: Key[], text: string];

/** Texts at least this long travel apart from the value's outline. */
const LONG_TEXT = 4096;

// An own property, whatever its name: plain assignment to "__proto__" would
// reach the prototype instead of the member a JSON reply may well hold.
function put(record: object, key: Key, value: unknown): void {
  Object.defineProperty(record, key, { value, writable: true, enumerable: true, configurable: true });
}

/**
 * Takes every long text out of `value` (changed in place, each replaced by
 * an empty text) and returns them with their places. A value that is itself
 * a text is left alone.
 */
export function detachLongTexts(value: unknown): DetachedText[] {
  const detached: DetachedText[] = [];
  const walk = (node: unknown, path: Key[]) => {
    if (node === null || typeof node !== 'object') return;
    const record = node as Record<Key, unknown>;
    for (const key of Array.isArray(node) ? node.keys() : Object.keys(node)) {
      const child = record[key];
      if (typeof child === 'string') {
        if (child.length >= LONG_TEXT) {
          detached.push([[...path, key], child]);
          put(record, key, '');
        }
      } else walk(child, [...path, key]);
    }
  };
  walk(value, []);
  return detached;
}

/** Batches of detached texts holding about `size` characters each. */
export function batchesOf(texts: DetachedText[], size: number): DetachedText[][] {
  const batches: DetachedText[][] = [];
  let batch: DetachedText[] = [];
  let length = 0;
  for (const entry of texts) {
    batch.push(entry);
    length += entry[1].length;
    if (length >= size) {
      batches.push(batch);
      batch = [];
      length = 0;
    }
  }
  if (batch.length > 0) batches.push(batch);
  return batches;
}

/** Puts detached texts back into the value they were taken from. */
export function reattachTexts(value: unknown, texts: DetachedText[]): void {
  for (const [path, text] of texts) {
    let node = value as Record<Key, unknown>;
    for (const key of path.slice(0, -1)) node = Object.getOwnPropertyDescriptor(node, key)!.value as Record<Key, unknown>;
    put(node, path[path.length - 1]!, text);
  }
}
