import { describe, expect, it } from 'vitest';
import {
  compactJson,
  compactJsonKeepComments,
  hasJsonComments,
  jsonEqual,
  keepCommentedJson,
  parseJsonc,
  parseJsonLenient,
  prettyJson,
  prettyJsonKeepComments,
  stripJsonComments,
} from './JsoncUtils';
import { MAX_PRETTY_DEPTH } from './jsonLayout';
import { prettyJsonStrict } from './prettyJsonStrict';

describe('stripJsonComments', () => {
  it.each([
    ['line comment keeps its line feed', '{"a": 1} // note\n', '{"a": 1} \n'],
    ['block comment', '{/* x */"a": 1}', '{"a": 1}'],
    ['unterminated block drops the rest', '{"a": 1 /* open', '{"a": 1 '],
    ['line comment at the very end', '1 //', '1 '],
    ['"//" inside a string stays', '{"u": "http://x.io/a"}', '{"u": "http://x.io/a"}'],
    ['"/*" inside a string stays', '{"p": "/* not */"}', '{"p": "/* not */"}'],
    ['escaped quote keeps the string open', '{"q": "say \\"//hi\\""} // c', '{"q": "say \\"//hi\\""} '],
    ['escaped backslash ends before the quote', '{"b": "\\\\"} // c', '{"b": "\\\\"} '],
    ['single quotes do not start strings', "{'a': 1} // c", "{'a': 1} "],
  ])('%s', (_name, input, expected) => {
    expect(stripJsonComments(input)).toBe(expected);
  });
});

describe('parseJsonc and parseJsonLenient', () => {
  it.each([
    ['trailing comma and line comment', '{\n  "a": 1, // one\n  "b": [1, 2,],\n}', { a: 1, b: [1, 2] }],
    ['comment between comma and bracket', '[1, /* gone */\n]', [1]],
    ['comma before "]" inside a string is data', '{"s": "a, ]"}', { s: 'a, ]' }],
    ['comma before "}" inside a string is data', '{"s": "x,}", }', { s: 'x,}' }],
    ['string with both comment openers', '{"s": "// and /* */"}', { s: '// and /* */' }],
  ])('parses %s', (_name, input, expected) => {
    expect(parseJsonc(input)).toEqual(expected);
    expect(parseJsonLenient(input)).toEqual(expected);
  });

  it('throws from parseJsonc for text that is still not JSON', () => {
    expect(() => parseJsonc('{"a": }')).toThrow();
  });

  it.each([
    ['the text null', 'null'],
    ['the empty text', ''],
    ['white space', '  \n '],
    ['a lone opening brace', '{'],
    ['single-quoted keys', "{'a': 1}"],
  ])('gives null for %s', (_name, input) => {
    expect(parseJsonLenient(input)).toBeNull();
  });
});

describe('hasJsonComments', () => {
  it.each([
    ['a URL inside a string', '{"url": "https://example.com/a"}', false],
    ['a line comment', '{"a": 1} // c', true],
    ['a block comment', '/* c */ {}', true],
    ['no slashes at all', '{"a": 1}', false],
    ['a comment after a URL', '{"u": "http://x"} // c', true],
  ])('%s', (_name, input, expected) => {
    expect(hasJsonComments(input)).toBe(expected);
  });
});

describe('re-spacing keeps the text as typed', () => {
  const bigNumber = '{"id": 12345678901234567890, "id": 1.50, "e": 1E+2}';

  it('compactJson keeps every digit, the number spelling and repeated keys', () => {
    expect(compactJson(bigNumber)).toBe('{"id":12345678901234567890,"id":1.50,"e":1E+2}');
  });

  it('prettyJson keeps every digit and repeated keys', () => {
    expect(prettyJson(bigNumber)).toBe('{\n  "id": 12345678901234567890,\n  "id": 1.50,\n  "e": 1E+2\n}');
  });

  it('keeps strings byte for byte, escapes included', () => {
    expect(compactJson('{ "s" : "a, ] \\u0041 \\/ // x" }')).toBe('{"s":"a, ] \\u0041 \\/ // x"}');
  });

  it.each([
    ['nested values', '{"a":[1,{"b":null}],"c":{},"d":[]}'],
    ['a scalar', '"text"'],
    ['an array of arrays', '[[1,2],[],[true,false]]'],
    ['unicode and spaces inside strings', '{"k y":"ü  é"}'],
  ])('prettyJson lays out %s as two-space JSON', (_name, input) => {
    expect(prettyJson(input)).toBe(JSON.stringify(JSON.parse(input), null, 2));
  });

  it('drops comments and trailing commas when reshaping', () => {
    expect(compactJson('{\n "a": [1, 2,], // c\n}')).toBe('{"a":[1,2]}');
    expect(prettyJson('[1, /* c */ 2,]')).toBe('[\n  1,\n  2\n]');
  });

  it.each([
    ['a comment joining a literal', 'tr/* x */ue', 'true'],
    ['a comment before a closing bracket', '[1, /* c */\n]', '[1]'],
    ['a line comment between comma and bracket', '{"a": 1, // c\n}', '{"a":1}'],
    ['a space after a minus sign', '- 1', null],
    ['a space between two numbers', '[1 2]', null],
    ['a comment and a space between two numbers', '[1 /* c */2]', null],
    ['a non-JSON space before the bracket', '[1,\u00a0]', null],
    ['an escaped backslash ending a string before a comment', '{"a": "x\\\\"/* c */, "b": 1}', '{"a":"x\\\\","b":1}'],
    ['an escaped quote before a line comment', '["\\"", // c\n "é €"]', '["\\"","é €"]'],
    ['an emoji before a comment', '{"e": "😀" /* c */, "s": "é"}', '{"e":"😀","s":"é"}'],
  ])('compactJson of %s', (_name, input, expected) => {
    expect(compactJson(input)).toBe(expected ?? input);
    expect(prettyJson(input)).toBe(expected === null ? null : JSON.stringify(JSON.parse(expected), null, 2));
  });

  it('keeps a lone surrogate as it is, where JSON.stringify would escape it', () => {
    const body = '{"e": "😀" /* c */, "s": "\ud800 é"}';
    expect(compactJson(body)).toBe('{"e":"😀","s":"\ud800 é"}');
    expect(prettyJson(body)).toBe('{\n  "e": "😀",\n  "s": "\ud800 é"\n}');
  });

  it('answers text that does not parse as the functions promise', () => {
    expect(prettyJson('{oops')).toBeNull();
    expect(prettyJson('null')).toBeNull();
    expect(compactJson(' {oops ')).toBe(' {oops ');
    expect(compactJsonKeepComments(' {oops ')).toBe('{oops');
    expect(prettyJsonKeepComments(' {oops ')).toBe(' {oops ');
  });
});

describe('the comment-keeping variants', () => {
  it('prettyJsonKeepComments leaves a commented body unchanged', () => {
    const body = '{"a": 1, // note\n}';
    expect(prettyJsonKeepComments(body)).toBe(body);
    expect(prettyJsonKeepComments('  ')).toBe('  ');
    expect(prettyJsonKeepComments(' {"a":1} ')).toBe('{\n  "a": 1\n}');
  });

  it('compactJsonKeepComments trims a commented body and compacts the rest', () => {
    expect(compactJsonKeepComments('  {"a": 1} // c \n')).toBe('{"a": 1} // c');
    expect(compactJsonKeepComments(' {\n "a": [1, 2,]\n} ')).toBe('{"a":[1,2]}');
    expect(compactJsonKeepComments('   ')).toBe('');
  });
});

describe('jsonEqual', () => {
  it.each([
    ['same data', { a: 1, b: [1] }, { a: 1, b: [1] }, true],
    ['other key order', { a: 1, b: 2 }, { b: 2, a: 1 }, false],
    ['one value differs', { a: 1 }, { a: 2 }, false],
    ['unwritable values', undefined, undefined, false],
  ])('%s', (_name, a, b, expected) => {
    expect(jsonEqual(a, b)).toBe(expected);
  });

  it('is false for a value that cannot be written', () => {
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    expect(jsonEqual(cyclic, cyclic)).toBe(false);
  });
});

describe('keepCommentedJson', () => {
  const local = '{\n  // who\n  "name": "Ada",\n  "age": 36\n}';

  it.each([
    ['same data with other spacing as text', '{"name":"Ada","age":36}', local],
    ['same data as a value', { name: 'Ada', age: 36 }, local],
    ['one value differs', '{"name":"Ada","age":37}', '{"name":"Ada","age":37}'],
    ['keys in another order', '{"age":36,"name":"Ada"}', '{"age":36,"name":"Ada"}'],
    ['nothing incoming', null, local],
    ['an empty incoming text', '', local],
    ['incoming text that does not parse', '{oops', '{oops'],
  ])('%s', (_name, incoming, expected) => {
    expect(keepCommentedJson(local, incoming)).toEqual(expected);
  });

  it('takes the incoming body when the local one has no comments', () => {
    expect(keepCommentedJson('{"a": 1}', '{"a":1}')).toBe('{"a":1}');
  });

  it('takes the incoming value when the local text is blank or not text', () => {
    expect(keepCommentedJson('  ', '{"a":1}')).toBe('{"a":1}');
    expect(keepCommentedJson(42, { a: 1 })).toEqual({ a: 1 });
    expect(keepCommentedJson('  ', undefined)).toBe('  ');
  });
});

describe('depth and size', () => {
  const nested = (levels: number, inner = '1') => `${'[ '.repeat(levels)}${inner}${' ]'.repeat(levels)}`;
  const compacted = (levels: number, inner = '1') => `${'['.repeat(levels)}${inner}${']'.repeat(levels)}`;

  it.each([
    ['just inside the depth limit', MAX_PRETTY_DEPTH, 'written'],
    ['one level past the limit', MAX_PRETTY_DEPTH + 1, null],
    ['20,000 levels', 20_000, null],
  ])('%s: prettyJson gives the layout or null, compactJson still compacts', (_name, levels, pretty) => {
    const text = nested(levels);
    const expected = pretty === null ? null : JSON.stringify(JSON.parse(text), null, 2);
    expect(prettyJson(text)).toBe(expected);
    expect(prettyJsonStrict(text)).toBe(expected);
    expect(prettyJsonKeepComments(text)).toBe(expected ?? text);
    expect(compactJson(text)).toBe(compacted(levels));
    expect(compactJsonKeepComments(` ${text} `)).toBe(compacted(levels));
  });

  it('cuts a deep answer to the asked length instead of giving up', () => {
    const cut = prettyJsonStrict(nested(20_000), 1000);
    expect(cut).toHaveLength(1001);
    expect(cut!.startsWith('[\n  [\n    [')).toBe(true);
  });

  it('reshapes a body of many commented, comma-trailed and linked items the way the small one is', () => {
    const item = (i: number) => `  {"id": 1${i}0000000000000000001, "u": "http://x.io/${i}", // note ${i}\n   "s": "a, ] /* no */", "l": [1, 2,], /* gone */},\n`;
    const items = Array.from({ length: 20_000 }, (_, i) => item(i));
    const body = `[\n${items.join('')}]`;
    const compactItem = (i: number) => `{"id":1${i}0000000000000000001,"u":"http://x.io/${i}","s":"a, ] /* no */","l":[1,2]}`;
    const expected = `[${items.map((_, i) => compactItem(i)).join(',')}]`;
    expect(compactJson(body)).toBe(expected);
    expect(prettyJson(body)).toBe(prettyJson(expected));
    expect(compactJsonKeepComments(body)).toBe(body.trim());
    expect(stripJsonComments(body)).not.toMatch(/note|gone/);
  });
});
