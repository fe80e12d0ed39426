/**
 * A long string assembled from stretches of other strings without making a
 * string per stretch: megabytes of JSON are re-spaced from hundreds of
 * thousands of short stretches, and a slice and an append for each cost
 * several times what copying their code units into one buffer does.
 *
 * The buffer holds UTF-8, which the platform's decoder turns into a string
 * in one native step, one byte a character when the text allows (the page's
 * engine makes every `String.fromCharCode` string two bytes a character).
 * UTF-8 cannot hold a lone surrogate, so the first one switches the buffer
 * to UTF-16 code units, which keep it as it is.
 *
 * Given a piece size, the builder cuts the text into pieces instead of
 * growing its buffer beyond that: a long text is then never held as one
 * buffer or one string of its whole size.
 */

const utf8 = new TextDecoder();

// Small enough to pass as call arguments.
const TEXT_CHUNK = 8192;

const LINE_FEED = 0x0a;
const SPACE = 0x20;

export class TextBuilder {
  private units: Uint8Array<ArrayBuffer> | Uint16Array<ArrayBuffer>;
  private size = 0;
  // Bytes beyond one per UTF-16 code unit, so that `length` counts characters as strings do.
  private extraBytes = 0;
  private wide = false;
  private readonly pieces: string[] = [];
  // Characters in `pieces`.
  private taken = 0;

  /** `pieceChars`: cut a piece off once the buffer is full and holds at least this many bytes. */
  constructor(
    capacity: number,
    private readonly pieceChars = Number.POSITIVE_INFINITY,
  ) {
    this.units = new Uint8Array(Math.max(1024, capacity));
  }

  /** Characters (UTF-16 code units) written so far. */
  get length(): number {
    return this.taken + this.size - this.extraBytes;
  }

  /** Makes room for `more` ASCII characters, for `put` and `lineBreak`. */
  reserve(more: number): void {
    if (this.size + more <= this.units.length) return;
    if (this.size >= this.pieceChars) this.cutPiece();
    if (this.size + more <= this.units.length) return;
    const grown = this.wide ? new Uint16Array(Math.max(this.units.length * 2, this.size + more)) : new Uint8Array(Math.max(this.units.length * 2, this.size + more));
    grown.set(this.units.subarray(0, this.size));
    this.units = grown;
  }

  /** Writes one ASCII character; `reserve` made room for it. */
  put(code: number): void {
    this.units[this.size++] = code;
  }

  /** Writes a line feed and the indent of `depth` levels, two spaces each; `reserve` made room for them. */
  lineBreak(depth: number): void {
    const units = this.units;
    let size = this.size;
    units[size++] = LINE_FEED;
    const end = size + depth * 2;
    // A call to `fill` costs more than the few spaces of a usual indent.
    if (depth > 16) {
      units.fill(SPACE, size, end);
      size = end;
    }
    while (size < end) units[size++] = SPACE;
    this.size = size;
  }

  /** Appends `text` from `from` up to (not including) `to`. */
  copy(text: string, from: number, to: number): void {
    this.reserve(to - from);
    let units = this.units;
    let size = this.size;
    let wide = this.wide;
    for (let k = from; k < to; k += 1) {
      const unit = text.charCodeAt(k);
      if (unit < 0x80 || wide) {
        units[size++] = unit;
        continue;
      }
      // Room for this character's bytes and one for each after it.
      if (size + 4 + to - k > units.length) {
        this.size = size;
        this.reserve(4 + to - k);
        units = this.units;
        size = this.size;
      }
      const next = text.charCodeAt(k + 1);
      if (unit < 0x800) {
        units[size++] = 0xc0 | (unit >> 6);
        units[size++] = 0x80 | (unit & 0x3f);
        this.extraBytes += 1;
      } else if (unit < 0xd800 || unit > 0xdfff) {
        units[size++] = 0xe0 | (unit >> 12);
        units[size++] = 0x80 | ((unit >> 6) & 0x3f);
        units[size++] = 0x80 | (unit & 0x3f);
        this.extraBytes += 2;
      } else if (unit < 0xdc00 && k + 1 < to && next >= 0xdc00 && next <= 0xdfff) {
        const point = 0x10000 + ((unit - 0xd800) << 10) + (next - 0xdc00);
        units[size++] = 0xf0 | (point >> 18);
        units[size++] = 0x80 | ((point >> 12) & 0x3f);
        units[size++] = 0x80 | ((point >> 6) & 0x3f);
        units[size++] = 0x80 | (point & 0x3f);
        this.extraBytes += 2;
        k += 1;
      } else {
        this.size = size;
        this.widen(to - k);
        wide = true;
        units = this.units;
        size = this.size;
        units[size++] = unit;
      }
    }
    this.size = size;
  }

  /** The text written. */
  toString(): string {
    return this.pieces.length === 0 ? this.bufferText() : this.toPieces().join('');
  }

  /** The text written, as the pieces cut off and the rest. */
  toPieces(): string[] {
    return this.size === 0 && this.pieces.length > 0 ? [...this.pieces] : [...this.pieces, this.bufferText()];
  }

  // The buffer becomes a piece; the builder starts afresh in UTF-8.
  private cutPiece(): void {
    const piece = this.bufferText();
    this.pieces.push(piece);
    this.taken += piece.length;
    if (this.wide) this.units = new Uint8Array(this.units.length);
    this.size = 0;
    this.extraBytes = 0;
    this.wide = false;
  }

  // The text in the buffer, since the last piece.
  private bufferText(): string {
    if (!this.wide) return utf8.decode(this.units.subarray(0, this.size));
    const chunks: string[] = [];
    for (let from = 0; from < this.size; from += TEXT_CHUNK) {
      const chunk = this.units.subarray(from, Math.min(from + TEXT_CHUNK, this.size));
      chunks.push(String.fromCharCode.apply(null, chunk as unknown as number[]));
    }
    return chunks.join('');
  }

  // From here on the buffer holds UTF-16 code units, the text so far included.
  private widen(more: number): void {
    const written = this.bufferText();
    const units = new Uint16Array(Math.max(this.units.length, written.length + more));
    for (let k = 0; k < written.length; k += 1) units[k] = written.charCodeAt(k);
    this.units = units;
    this.size = written.length;
    this.extraBytes = 0;
    this.wide = true;
  }
}
