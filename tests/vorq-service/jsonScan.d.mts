export interface ScanBounds {
  /** How deep lists and objects may nest. */
  maxDepth: number;
  /** How many values the text may hold in all. */
  maxValues: number;
  /** How many keys one object may hold. */
  maxKeys: number;
}

/** A scan of a JSON text as its bytes arrive, before it is parsed. */
export class JsonScan {
  constructor(bounds: ScanBounds);
  /** Takes the next bytes; answers why the text is refused, or null. */
  feed(bytes: Uint8Array): string | null;
}
