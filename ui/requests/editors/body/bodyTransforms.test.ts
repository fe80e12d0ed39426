import { describe, expect, it } from 'vitest';
import type { BodyField, EditorRequest } from '../../model/types';
import { BodyJsonMemory, beautifyJson, convertToJson, switchBodyType } from './bodyTransforms';

type BodyPart = Pick<EditorRequest, 'id' | 'bodyType' | 'body' | 'bodyFields'>;
const field = (key: string, value: string, extra: Partial<BodyField> = {}): BodyField => ({
  id: key,
  key,
  value,
  enabled: true,
  fieldType: 'text',
  comment: '',
  ...extra,
});
const apply = (request: BodyPart, patch: Partial<BodyPart>): BodyPart => ({ ...request, ...patch });

describe('switchBodyType', () => {
  it('JSON → multipart → JSON without edits gives the original text back', () => {
    const memory = new BodyJsonMemory();
    const original = '{\n  // kept\n  "a": 1.50,\n  "b": { "c": [1, 2] }\n}';
    const json: BodyPart = { id: 't1', bodyType: 'json', body: original, bodyFields: [] };
    const form = apply(json, switchBodyType(json, 'multipart', memory));
    expect(form.body).toBe('');
    expect(form.bodyFields.map((f) => [f.key, f.value, f.enabled, f.fieldType])).toEqual([
      ['a', '1.5', true, 'text'],
      ['b', '{"c":[1,2]}', true, 'text'],
    ]);
    const urlencoded = apply(form, switchBodyType(form, 'form_urlencoded', memory));
    expect(urlencoded.bodyFields).toBe(form.bodyFields);
    expect(apply(urlencoded, switchBodyType(urlencoded, 'json', memory)).body).toBe(original);
  });

  it.each([
    ['through none from the form', ['multipart', 'none', 'json']],
    ['through none before the form', ['none', 'multipart', 'none', 'json']],
    ['through both form types and none', ['form_urlencoded', 'none', 'multipart', 'json']],
    ['through none alone', ['none', 'json']],
  ] as const)('every road back to JSON gives the text typed: %s', (_case, road) => {
    const memory = new BodyJsonMemory();
    const original = '{\n  "n": 1.50, // kept\n  "b": { "c": [1, 2] }\n}';
    let request: BodyPart = { id: 't1', bodyType: 'json', body: original, bodyFields: [] };
    for (const next of road) request = apply(request, switchBodyType(request, next, memory));
    expect(request).toMatchObject({ bodyType: 'json', body: original });
  });

  it('a road through none rebuilds the JSON from fields edited on the way', () => {
    const memory = new BodyJsonMemory();
    const json: BodyPart = { id: 't1', bodyType: 'json', body: '{"a": 1}', bodyFields: [] };
    const none = apply(json, switchBodyType(json, 'none', memory));
    const form = apply(none, switchBodyType(none, 'multipart', memory));
    expect(form.bodyFields.map((f) => [f.key, f.value])).toEqual([['a', '1']]);
    const edited = { ...form, bodyFields: form.bodyFields.map((f) => ({ ...f, value: '2' })) };
    const noneAgain = apply(edited, switchBodyType(edited, 'none', memory));
    expect(switchBodyType(noneAgain, 'json', memory).body).toBe('{"a":"2"}');
  });

  it('rebuilds the JSON from the fields once they were edited', () => {
    const memory = new BodyJsonMemory();
    const json: BodyPart = { id: 't1', bodyType: 'json', body: '{"a": 1, "b": "x"}', bodyFields: [] };
    const form = apply(json, switchBodyType(json, 'multipart', memory));
    const edited = { ...form, bodyFields: form.bodyFields.map((f) => (f.key === 'b' ? { ...f, value: 'y' } : f)) };
    expect(switchBodyType(edited, 'json', memory).body).toBe('{"a":"1","b":"y"}');
  });

  it.each([
    ['same type: nothing', { bodyType: 'json', body: '{}', bodyFields: [] }, 'json', {}],
    ['to none: only the type', { bodyType: 'json', body: '{"a":1}', bodyFields: [field('x', '1')] }, 'none', { bodyType: 'none' }],
    ['form without fields to JSON gives {}', { bodyType: 'multipart', body: '', bodyFields: [] }, 'json', { bodyType: 'json', body: '{}' }],
    ['a new request to JSON gives {}', { bodyType: 'none', body: '', bodyFields: [] }, 'json', { bodyType: 'json', body: '{}' }],
  ] as const)('%s', (_case, part, next, expected) => {
    expect(switchBodyType({ id: 'r', ...part, bodyFields: [...part.bodyFields] }, next, new BodyJsonMemory())).toEqual(expected);
  });

  it('keeps types and file paths between the two form types, and gives a new request one empty field', () => {
    const file = field('doc', 'a.pdf', { fieldType: 'file', filePath: '/tmp/a.pdf' });
    const patch = switchBodyType({ id: 'r', bodyType: 'multipart', body: '', bodyFields: [file] }, 'form_urlencoded', new BodyJsonMemory());
    expect(patch.bodyFields).toEqual([file]);
    const fresh = switchBodyType({ id: 'r', bodyType: 'none', body: '', bodyFields: [] }, 'multipart', new BodyJsonMemory());
    expect(fresh.bodyFields).toHaveLength(1);
    expect(fresh.bodyFields![0]).toMatchObject({ key: '', value: '', enabled: true, fieldType: 'text' });
  });

  it('JSON that gives no fields switches to one empty field', () => {
    const patch = switchBodyType({ id: 'r', bodyType: 'json', body: '[1, 2]', bodyFields: [] }, 'multipart', new BodyJsonMemory());
    expect(patch.bodyFields).toHaveLength(1);
    expect(patch.body).toBe('');
  });
});

describe('beautifyJson and convertToJson', () => {
  it.each([
    ['an empty body', '', '{}'],
    ['comments and trailing commas', '{ // c\n "a": 1, }', '{\n  "a": 1\n}'],
    ['unreadable text', '{ a: ', null],
  ] as const)('beautify: %s', (_case, text, expected) => expect(beautifyJson(text)).toBe(expected));

  it.each([
    ['blank text', '   ', null],
    ['valid JSON', '[1,{"a":true}]', '[\n  1,\n  {\n    "a": true\n  }\n]'],
    [
      'a bare key, a single-quoted value, a bare word and a comment',
      "{ name: 'Ann \"A\"', age: 3, city: Paris, // note\n ok: true }",
      '{\n  "name": "Ann \\"A\\"",\n  "age": 3,\n  "city": "Paris",\n  "ok": true\n}',
    ],
    ['text that stays unreadable', '{ a: [ }', null],
  ] as const)('convert: %s', (_case, text, expected) => expect(convertToJson(text)).toBe(expected));
});
