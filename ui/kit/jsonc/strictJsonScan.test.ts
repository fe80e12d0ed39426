import { describe, expect, it } from 'vitest';
import { scanStrictJson } from './strictJsonScan';

function parses(text: string): boolean {
  try {
    JSON.parse(text);
    return true;
  } catch {
    return false;
  }
}

// Valid texts that touch every rule of the grammar.
const valid = [
  '{"a":[1,-0,0.5,-1.25e+10,2E-3,3e4],"b":{"c":true,"d":false,"e":null},"f":[],"g":{}}',
  ' \t\r\n[ "x" , { "k" : [ ] } ] \n',
  '"\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u00e9 \\uD83D\\uDE00"',
  '["é 😀 \ud800", "\u007f"]',
  '0',
  '-12.5e-7',
];

// Texts near the edge of the grammar, each answered as JSON.parse answers it.
const tricky = [
  '', ' ', 'nul', 'nulls', 'True', 'undefined', 'NaN', 'Infinity', '-', '+1', '01', '-01', '1.', '.5', '1e', '1e+', '0x10', '1_000',
  '"', '"abc', '"a\\"', '"\\x"', '"\\u12"', '"\\u12G4"', '"\\U0041"', '"\u0001"', '"\u001f"', '"tab\there"', '"\\\n"', "'a'",
  '[', ']', '[1', '[1,]', '[,1]', '[1 2]', '[1,,2]', '{', '{"a"}', '{"a":}', '{"a":1,}', '{,"a":1}', '{"a" 1}', '{a:1}', '{1:1}', '{"a":1 "b":2}',
  '[1]]', '{}}', '[}', '{]', '1 2', '{} {}', '\ufeff{}', '\u00a0[]', '[1]\u00a0', '// c\n1', '[1] // c', '[1]\0',
  '[[[[[]]]]]', '[[[[[]]]]', '{"a":{"b":{"c":[{"d":[]}]}}}', '{"a":{"b":{"c":[{"d":[]}]}}',
];

describe('scanStrictJson', () => {
  it.each([...valid, ...tricky])('answers %j as JSON.parse does', (text) => {
    expect(scanStrictJson(text)).toBe(parses(text));
  });

  it('answers as JSON.parse does for every one-character cut or insert in valid texts', () => {
    const inserts = ['"', '\\', ',', ':', '[', ']', '{', '}', '0', '-', '.', 'e', 'x', ' ', '\n', '\u0000'];
    const wrong: string[] = [];
    for (const text of valid) {
      for (let at = 0; at <= text.length; at += 1) {
        const variants = [text.slice(0, at) + text.slice(at + 1), ...inserts.map((insert) => text.slice(0, at) + insert + text.slice(at))];
        for (const variant of variants) if (scanStrictJson(variant) !== parses(variant)) wrong.push(variant);
      }
    }
    expect(wrong).toEqual([]);
  });

  it('follows 100,000 levels of nesting without throwing', () => {
    const deep = `${'[{"a":'.repeat(100_000)}1${'}]'.repeat(100_000)}`;
    expect(scanStrictJson(deep)).toBe(true);
    expect(scanStrictJson(deep.slice(0, -1))).toBe(false);
  });
});
