import { describe, expect, it } from 'vitest';
import { prettyJson } from './JsoncUtils';
import { compactJsonc, layoutJsonPrettyPieces } from './jsonLayout';
import { isStrictJson, prettyJsonStrict, prettyJsonStrictPieces } from './prettyJsonStrict';

/** A deterministic pseudo-random JSON value: nesting, empty containers, awkward strings. */
function randomValue(seed: number): unknown {
  let state = seed;
  const next = () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
  const build = (level: number): unknown => {
    const pick = next();
    if (level > 3 || pick < 0.3) {
      const scalars = [0, -1.5, 1e21, true, false, null, '', 'a "quoted" \\ back', 'line\nfeed\t', 'ü €', '{[,:]}', '\u0001'];
      return scalars[Math.floor(next() * scalars.length)];
    }
    const size = Math.floor(next() * 4);
    if (pick < 0.65) return Array.from({ length: size }, () => build(level + 1));
    return Object.fromEntries(Array.from({ length: size }, (_, index) => [`k${index}${next() < 0.2 ? ' "x"' : ''}`, build(level + 1)]));
  };
  return build(0);
}

describe('prettyJsonStrict', () => {
  it.each([
    ['nested object', '{"a":1,"b":[true,null,{"c":"x"}],"d":{}}'],
    ['empty containers with spaces', '{ "a" : [ ] , "b" : { } }'],
    ['escaped quotes and backslashes', '{"q":"say \\"hi\\"","b":"\\\\","u":"\\u00e9"}'],
    ['a scalar', '  "text"  '],
    ['already pretty', '{\n  "a": [\n    1,\n    2\n  ]\n}'],
    ['deep nesting', '[[[[[[1]]]]]]'],
  ])('lays out %s as the token re-layout does', (_name, text) => {
    expect(prettyJsonStrict(text)).toBe(prettyJson(text));
  });

  it.each(Array.from({ length: 40 }, (_, seed) => [seed + 1]))('lays out random value %i exactly as JSON.stringify indents it', (seed) => {
    const value = randomValue(seed);
    const compact = JSON.stringify(value);
    const spaced = JSON.stringify(value, null, 3).replace(/\n/g, '\r\n\t');
    expect(prettyJsonStrict(compact)).toBe(JSON.stringify(value, null, 2));
    expect(prettyJsonStrict(spaced)).toBe(JSON.stringify(value, null, 2));
    expect(compactJsonc(spaced)).toBe(compact);
  });

  it('keeps number literals and escapes as sent', () => {
    expect(prettyJsonStrict('{"n":12345678901234567890,"f":1.50e+3,"s":"\\u00e9","n":2}')).toBe(
      '{\n  "n": 12345678901234567890,\n  "f": 1.50e+3,\n  "s": "\\u00e9",\n  "n": 2\n}',
    );
  });

  it.each([
    ['a lone number', ' 42 ', '42'],
    ['the text null', 'null', 'null'],
    ['a lone surrogate inside a string', '["\ud800x"]', '[\n  "\ud800x"\n]'],
  ])('lays out %s', (_name, body, expected) => {
    expect(prettyJsonStrict(body)).toBe(expected);
  });

  // The layout writes bytes until the first character beyond ASCII, then widens what it wrote.
  it.each([
    ['after a long ASCII stretch', 5000, 'é € 😀 \ud800'],
    ['at the start', 0, '\u0080 ÿ'],
    ['only DEL, the last ASCII unit', 5000, '\u007f'],
  ])('keeps every character when other text comes %s', (_name, count, odd) => {
    const value = { before: Array.from({ length: count }, (_, i) => `item ${i}`), odd, after: [odd, 'plain'] };
    const expected = JSON.stringify(value, null, 2);
    expect(prettyJsonStrict(JSON.stringify(value))).toBe(expected);
    expect(prettyJsonStrict(JSON.stringify(value), expected.length - 10)).toBe(expected.slice(0, expected.length - 9));
  });

  it.each([
    ['a trailing comma', '{"a":1,}'],
    ['a comment', '{"a":1} // c'],
    ['single quotes', "{'a':1}"],
    ['plain text', 'hello'],
    ['HTML', '<!DOCTYPE html><p>x</p>'],
    ['empty text', ''],
  ])('refuses %s, which only a lenient reader would repair', (_name, text) => {
    expect(prettyJsonStrict(text)).toBeNull();
  });

  it('stops just past the limit with the same prefix as the whole output', () => {
    const text = JSON.stringify(Array.from({ length: 2000 }, (_, i) => ({ id: i, name: `item ${i}` })));
    const whole = prettyJsonStrict(text)!;
    const cut = prettyJsonStrict(text, 1000)!;
    expect(cut).toBe(whole.slice(0, 1001));
    expect(prettyJsonStrict('[1]', 1000)).toBe('[\n  1\n]');
  });

  // A piece is cut wherever the buffer fills, inside strings and after widening too, and starts afresh in UTF-8.
  it.each(Array.from({ length: 20 }, (_, seed) => [seed + 1]))('lays out random value %i in small pieces that join to the whole', (seed) => {
    const text = JSON.stringify(Array.from({ length: 200 }, (_, k) => [randomValue(seed + k), k % 50 === 0 ? '\ud800 é' : 'ü 😀']));
    const whole = prettyJsonStrict(text)!;
    for (const pieceChars of [1, 7, 2000]) {
      const pieces = layoutJsonPrettyPieces(text, { pieceChars })!;
      expect(pieces.join('')).toBe(whole);
      expect(pieces.length).toBeGreaterThan(1);
      expect(pieces.every((piece) => piece.length > 0)).toBe(true);
    }
    expect(prettyJsonStrictPieces(text)!.toString()).toBe(whole);
  });

  it('gives no pieces for text that strict JSON refuses', () => {
    expect(prettyJsonStrictPieces('{"a":1,}')).toBeNull();
  });
});

describe('isStrictJson', () => {
  it('remembers the answer for the object holding the text, and checks a new text of that object again', () => {
    const holder = { body: '{"a":1}' };
    expect(isStrictJson(holder.body, holder)).toBe(true);
    expect(isStrictJson('{"a":1,}', holder)).toBe(false);
    expect(isStrictJson(holder.body, holder)).toBe(true);
    expect(isStrictJson('[1', {})).toBe(false);
  });
});
