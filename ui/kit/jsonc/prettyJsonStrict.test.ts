import { describe, expect, it } from 'vitest';
import { prettyJson } from './JsoncUtils';
import { prettyJsonStrict } from './prettyJsonStrict';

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

  it('keeps number literals and escapes as sent', () => {
    expect(prettyJsonStrict('{"n":12345678901234567890,"f":1.50e+3,"s":"\\u00e9"}')).toBe(
      '{\n  "n": 12345678901234567890,\n  "f": 1.50e+3,\n  "s": "\\u00e9"\n}',
    );
  });

  it.each([
    ['a trailing comma', '{"a":1,}'],
    ['a comment', '{"a":1} // c'],
    ['single quotes', "{'a':1}"],
    ['plain text', 'hello'],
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
});
