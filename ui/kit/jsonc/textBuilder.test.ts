import { describe, expect, it } from 'vitest';
import { TextBuilder } from './textBuilder';

// The text copied in stretches that end at each of `cuts`, repeated so that the buffer has to grow.
function rebuilt(text: string, cuts: number[], times = 1): TextBuilder {
  const out = new TextBuilder(8);
  for (let round = 0; round < times; round += 1) {
    let from = 0;
    for (const to of [...cuts, text.length]) {
      out.copy(text, from, to);
      from = to;
    }
  }
  return out;
}

describe('TextBuilder', () => {
  it.each([
    ['ASCII', 'plain "json" text', []],
    ['Latin-1 and other BMP characters', 'é ÿ \u0080 € 中', [3]],
    ['a surrogate pair', 'a 😀 b', []],
    ['a surrogate pair split between two stretches', 'a 😀 b', [3]],
    ['a lone high surrogate at the end of a stretch', 'x\ud800', []],
    ['a lone low surrogate after multi-byte text', 'é € 😀 \udc00 é', []],
    ['multi-byte text after a lone surrogate', '\ud800 é € 😀', [1, 4]],
    ['a high surrogate before a non-surrogate', '\ud83dA', []],
  ])('gives back %s unchanged, its length counted in code units', (_name, text, cuts) => {
    for (const times of [1, 400]) {
      const out = rebuilt(text, cuts, times);
      expect(out.length).toBe(text.length * times);
      expect(out.toString()).toBe(text.repeat(times));
    }
  });

  it('keeps punctuation and indents written between stretches, before and after widening', () => {
    const out = new TextBuilder(8);
    out.copy('é', 0, 1);
    out.reserve(8);
    out.put(0x2c);
    out.lineBreak(2);
    out.copy('\udfff', 0, 1);
    out.reserve(4);
    out.lineBreak(1);
    out.put(0x7d);
    expect(out.toString()).toBe('é,\n    \udfff\n  }');
    expect(out.length).toBe(12);
  });
});
