import { describe, expect, it } from 'vitest';
import { PREVIEW_LIMIT_BYTES, previewPart } from './previewPart';

const utf8 = (text: string) => new TextEncoder().encode(text).length;

describe('previewPart', () => {
  it.each([
    // name, body, limit, shown text (null: the whole body)
    ['a short body whole', 'abc', 8, null],
    ['a body of exactly the limit whole', 'abcdefgh', 8, null],
    ['multibyte text within the limit whole, though longer in units than a third of it', 'ééé', 6, null],
    ['ASCII cut at the limit', 'abcdefghij', 8, 'abcdefgh'],
    ['a two-byte character that would cross the limit left out whole', 'abcdefgé!', 8, 'abcdefg'],
    ['a surrogate pair never split', 'abcde😀fgh', 8, 'abcde'],
    ['a surrogate pair that fits kept whole', 'abcd😀efgh', 8, 'abcd😀'],
  ])('%s', (_name, body, limit, shown) => {
    const part = previewPart(body, limit);
    if (shown === null) {
      expect(part).toEqual({ text: body, cut: null });
      return;
    }
    expect(part.text).toBe(shown);
    expect(part.cut).toEqual({ shownBytes: utf8(shown), totalBytes: utf8(body) });
  });

  it('counts the full size of a large mixed body in UTF-8, lone surrogates as the replacement character', () => {
    const body = `${'<p>é 😀 \u4e2d</p>'.repeat(200_000)}\ud800x`;
    const part = previewPart(body);
    expect(part.cut!.totalBytes).toBe(utf8(body));
    expect(part.cut!.shownBytes).toBe(utf8(part.text));
    expect(part.cut!.shownBytes).toBeLessThanOrEqual(PREVIEW_LIMIT_BYTES);
    expect(part.cut!.shownBytes).toBeGreaterThan(PREVIEW_LIMIT_BYTES - 4);
    expect(body.startsWith(part.text)).toBe(true);
  });
});
