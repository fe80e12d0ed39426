// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { JsonScan } from './jsonScan.mjs';

const bounds = { maxDepth: 3, maxValues: 8, maxKeys: 3 };

/** The scan's verdict on a text fed whole, and fed one byte at a time (texts cut anywhere, escapes included). */
function verdicts(text: string) {
  const bytes = Buffer.from(text);
  const whole = new JsonScan(bounds).feed(bytes);
  const scan = new JsonScan(bounds);
  let bytewise: string | null = null;
  for (let index = 0; index < bytes.length && !bytewise; index++) bytewise = scan.feed(bytes.subarray(index, index + 1));
  return [whole, bytewise];
}

describe('scanning a body before it is parsed', () => {
  it.each([
    ['lists three deep', '[[[1]]]', null],
    ['lists four deep', '[[[[1]]]]', 'The body nests values more than 3 levels deep.'],
    ['brackets inside a text', '{"a": "[[[[[[{{{{,,,,,,,,,,"}', null],
    ['an escaped quote that does not end the text', '{"a": "\\"[[[[[[,,,,,,,,,"}', null],
    ['an escaped backslash that does end the text', '{"a": "\\\\", "b": [[[[1]]]]}', 'The body nests values more than 3 levels deep.'],
    ['unicode in a text', '{"ключ": "[[[[ 😀 ,,,,,,,,,"}', null],
    ['depth that falls and rises again', '[[[1]],[[2]]]', null],
    ['more values than the bound', '[1,2,3,4,5,6,7,8,9]', 'The body holds more than 8 values.'],
    ['an object of more keys than the bound', '{"a":1,"b":2,"c":3,"d":4}', 'The body holds an object of more than 3 keys.'],
    ['a list of as many entries holding objects', '[{"a":1},{"b":2},{"c":3},4]', null],
  ])('%s', (_name, text, expected) => {
    expect(verdicts(text)).toEqual([expected, expected]);
  });
});
