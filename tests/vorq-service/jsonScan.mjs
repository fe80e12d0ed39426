// @ts-check
/**
 * A scan of a JSON text as its bytes arrive, before it is parsed. Parsing
 * runs on the one thread every caller shares, and its time and memory grow
 * with the nesting and the count of values, not with the bytes alone: 16
 * million nested lists or an object of a million keys hold every other
 * caller up for seconds. The scan sees such a body within its first bytes
 * past the bound and refuses it unparsed.
 *
 * It follows only what parsing depends on: brackets and commas outside
 * texts. A text that is not JSON passes and is refused by the parse.
 */

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const COMMA = 0x2c;
const OPEN_LIST = 0x5b;
const CLOSE_LIST = 0x5d;
const OPEN_OBJECT = 0x7b;
const CLOSE_OBJECT = 0x7d;

/**
 * @typedef {object} ScanBounds
 * @property {number} maxDepth how deep lists and objects may nest
 * @property {number} maxValues how many values the text may hold in all
 * @property {number} maxKeys how many keys one object may hold
 */

export class JsonScan {
  /** @param {ScanBounds} bounds */
  constructor(bounds) {
    this.bounds = bounds;
    this.inText = false;
    this.escaped = false;
    this.depth = 0;
    this.values = 0;
    /** Entries of each open object so far, by depth; -1 for a list. */
    this.entries = new Int32Array(bounds.maxDepth + 1);
  }

  /**
   * Takes the next bytes; answers why the text is refused, or null.
   * @param {Uint8Array} bytes
   * @returns {string | null}
   */
  feed(bytes) {
    const { maxDepth, maxValues, maxKeys } = this.bounds;
    for (let index = 0; index < bytes.length; index++) {
      const byte = bytes[index];
      if (this.inText) {
        if (this.escaped) this.escaped = false;
        else if (byte === BACKSLASH) this.escaped = true;
        else if (byte === QUOTE) this.inText = false;
        continue;
      }
      switch (byte) {
        case QUOTE:
          this.inText = true;
          break;
        case OPEN_LIST:
        case OPEN_OBJECT:
          if (++this.depth > maxDepth) return `The body nests values more than ${maxDepth} levels deep.`;
          this.entries[this.depth] = byte === OPEN_OBJECT ? 1 : -1;
          if (++this.values > maxValues) return tooManyValues(maxValues);
          break;
        case CLOSE_LIST:
        case CLOSE_OBJECT:
          if (this.depth > 0) this.depth--;
          break;
        case COMMA:
          if (++this.values > maxValues) return tooManyValues(maxValues);
          if (this.depth > 0 && this.entries[this.depth] > 0 && ++this.entries[this.depth] > maxKeys) {
            return `The body holds an object of more than ${maxKeys.toLocaleString('en')} keys.`;
          }
          break;
        default:
      }
    }
    return null;
  }
}

/** @param {number} maxValues */
function tooManyValues(maxValues) {
  return `The body holds more than ${maxValues.toLocaleString('en')} values.`;
}
