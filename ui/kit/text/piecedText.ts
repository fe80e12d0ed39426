/**
 * A long text kept as the pieces it was written in. Joining megabytes of
 * pieces into one string makes a second copy of the whole at once, which the
 * page's engine is slow to give back; the code editor keeps its text in
 * pieces anyway and takes these as they are.
 */
export class PiecedText {
  /** Characters (UTF-16 code units), as a string's length counts them. */
  readonly length: number;

  constructor(readonly pieces: readonly string[]) {
    this.length = pieces.reduce((sum, piece) => sum + piece.length, 0);
  }

  /** The whole text as one string, for what cannot take it in pieces. */
  toString(): string {
    return this.pieces.join('');
  }

  /** Hands out the pieces in order, then null: the code editor's text snapshot. */
  reader(): { read(): string | null } {
    let next = 0;
    return { read: () => (next < this.pieces.length ? this.pieces[next++]! : null) };
  }
}

/** A text for an editor: one string, or a long one in pieces. */
export type EditorText = string | PiecedText;
