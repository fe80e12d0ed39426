import { describe, expect, it } from 'vitest';
import { collectSources, defaultTypeName, prepareSample, requestSourceText } from './modelSamples';

describe('model samples', () => {
  it.each([
    ['Get user #1', 'Getuser1Request', 'Getuser1Response'],
    ['  ## ', 'RequestBody', 'ResponseBody'],
    ['Ünïcode name', 'ncodenameRequest', 'ncodenameResponse'],
  ])('default type names of %j', (name, requestType, responseType) => {
    expect(defaultTypeName(name, 'Request')).toBe(requestType);
    expect(defaultTypeName(name, 'Response')).toBe(responseType);
  });

  it.each<[string, string, string | null]>([
    ['a wrapper gives its data member', '{"data":{"id":1},"status":"ok"}', '{"id":1}'],
    ['a list is taken whole', '[{"data":1}]', '[{"data":1}]'],
    ['an object without data is taken whole', '{"id":1}', '{"id":1}'],
    ['text that is no JSON gives none', 'hello', null],
    ['the JSON text null is a sample', ' null ', 'null'],
    ['a wrapper whose data is null gives null', '{"data":null}', 'null'],
    ['an empty body gives none', '  ', null],
  ])('response sample: %s', (_name, body, sample) => {
    expect(prepareSample('response', body)).toBe(sample);
  });

  // What the generator's worker makes of a body, as the page hands it over unread.
  it.each<[string, 'request' | 'response', string, string | null]>([
    ['a request read leniently', 'request', '{\n // c\n "a": 1,\n}', '{"a":1}'],
    ['a request keeps its data member', 'request', '{"data":{"id":1}}', '{"data":{"id":1}}'],
    ['a request of no JSON gives none', 'request', '{oops', null],
    ['a request of null with a comment', 'request', 'null // nothing yet', 'null'],
    ['arrays of every kind', 'response', '[[], [1, [2]], ["a", null]]', '[[],[1,[2]],["a",null]]'],
    [
      'nested arrays of objects, pretty-printed',
      'response',
      JSON.stringify({ orders: [{ id: 1, lines: [{ sku: 'A-1', qty: 2 }, { sku: 'B', tags: [] }] }] }, null, 2),
      '{"orders":[{"id":1,"lines":[{"sku":"A-1","qty":2},{"sku":"B","tags":[]}]}]}',
    ],
    ['unicode, written and escaped', 'response', '{"naïve": "日本 \\u00e9 😀", "\\ud83d\\ude00": 1}', '{"naïve":"日本 é 😀","😀":1}'],
    ['a cut-off answer gives none', 'response', '{"items": [{"id": 1}, {"id":', null],
  ])('prepared sample: %s', (_name, kind, text, sample) => {
    expect(prepareSample(kind, text)).toBe(sample);
  });

  it('hands over only a JSON request body, as it is', () => {
    const body = '{\n "a": 1,\n}';
    expect(requestSourceText({ bodyType: 'json', body })).toBe(body);
    expect(requestSourceText({ bodyType: 'form_urlencoded', body: '{"a":1}' })).toBeNull();
  });

  it('collects the bodies for the source, blank names defaulted', () => {
    const request = { text: '{"a":1}', typeName: ' ' };
    const reply = { text: '{"b":1}', typeName: 'Out' };
    expect(collectSources('both', request, reply)).toEqual([
      { name: 'RequestBody', kind: 'request', text: '{"a":1}' },
      { name: 'Out', kind: 'response', text: '{"b":1}' },
    ]);
    expect(collectSources('both', { text: null, typeName: 'In' }, reply)).toEqual([{ name: 'Out', kind: 'response', text: '{"b":1}' }]);
    expect(collectSources('request', request, reply)).toHaveLength(1);
    expect(collectSources('response', request, { text: null, typeName: 'Out' })).toEqual([]);
  });
});
