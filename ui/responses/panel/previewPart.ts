/**
 * How much of a body the preview frame is given. The frame runs on the
 * window's own thread, and parsing and laying out a document there holds the
 * whole window: measured, about 0.14 s for 128 KB of a page, 0.27 s for 256 KB
 * and 4 to 5 s for 10 MB (bench/response-preview.mjs).
 */
export const PREVIEW_LIMIT_BYTES = 128 * 1024;

export interface PreviewPart {
  /** The text the frame shows: the whole body, or its first whole characters within the limit. */
  text: string;
  /** Set when the body was cut: its full size in UTF-8 bytes, and the size of the part shown. */
  cut: { shownBytes: number; totalBytes: number } | null;
}

function utf8Bytes(text: string, from: number): number {
  let bytes = 0;
  for (let index = from; index < text.length; index += 1) {
    const code = text.charCodeAt(index);
    if (code < 0x80) bytes += 1;
    else if (code < 0x800) bytes += 2;
    else if (code >= 0xd800 && code <= 0xdbff && (text.charCodeAt(index + 1) & 0xfc00) === 0xdc00) {
      // A surrogate pair is one character of four bytes.
      bytes += 4;
      index += 1;
    } else bytes += 3;
  }
  return bytes;
}

/** The part of `body` the preview shows: at most `limit` bytes of UTF-8, never half a character. */
export function previewPart(body: string, limit = PREVIEW_LIMIT_BYTES): PreviewPart {
  // Three bytes at most per UTF-16 unit: a short body fits without counting.
  if (body.length * 3 <= limit) return { text: body, cut: null };
  const shown = new Uint8Array(limit);
  const { read, written } = new TextEncoder().encodeInto(body, shown);
  if (read >= body.length) return { text: body, cut: null };
  return { text: body.slice(0, read), cut: { shownBytes: written, totalBytes: written + utf8Bytes(body, read) } };
}
