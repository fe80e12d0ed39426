import { describe, expect, it } from 'vitest';
import type { StoredResponseInfo } from '../types';
import { collectSamples, defaultTypeName, requestSample, responseSample } from './modelSamples';

const response = (body: string): StoredResponseInfo => ({
  status: 200,
  statusText: 'OK',
  ok: true,
  timeMs: 1,
  sizeBytes: body.length,
  headers: {},
  body,
  contentType: 'application/json',
});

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
    expect(responseSample(response(body))).toBe(sample);
  });

  it('reads a request body leniently and only for JSON bodies', () => {
    expect(requestSample({ bodyType: 'json', body: '{\n // c\n "a": 1,\n}' })).toBe('{"a":1}');
    expect(requestSample({ bodyType: 'form_urlencoded', body: '{"a":1}' })).toBeNull();
    expect(requestSample({ bodyType: 'json', body: '{oops' })).toBeNull();
    expect(requestSample({ bodyType: 'json', body: 'null // nothing yet' })).toBe('null');
  });

  it('collects samples for the source, blank names defaulted', () => {
    const request = { sample: '{"a":1}', typeName: ' ' };
    const reply = { sample: '{"b":1}', typeName: 'Out' };
    expect(collectSamples('both', request, reply)).toEqual([
      { name: 'RequestBody', sample: '{"a":1}' },
      { name: 'Out', sample: '{"b":1}' },
    ]);
    expect(collectSamples('both', { sample: null, typeName: 'In' }, reply)).toEqual([{ name: 'Out', sample: '{"b":1}' }]);
    expect(collectSamples('request', request, reply)).toHaveLength(1);
  });
});
