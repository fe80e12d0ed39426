import { describe, expect, it } from 'vitest';
import { newRequestTab } from './records';
import type { BodyField, EditorRequest } from './types';
import { substituteVariables } from './variables';
import { buildMultipartParts, buildRequestBody, buildRequestHeaders } from './wire';

const substitute = (text: string) => substituteVariables(text, [{ name: 'v', value: 'V' }]);

function field(key: string, value: string, extra: Partial<BodyField> = {}): BodyField {
  return { id: key, key, value, enabled: true, fieldType: 'text', ...extra };
}

function request(patch: Partial<EditorRequest>): EditorRequest {
  return { ...newRequestTab(), method: 'POST', ...patch };
}

describe('buildRequestBody', () => {
  it.each(['GET', 'HEAD', 'OPTIONS'])('%s never carries a body', (method) => {
    for (const bodyType of ['json', 'form_urlencoded', 'multipart'] as const) {
      const built = buildRequestBody(request({ method, bodyType, body: '{"a":1}', bodyFields: [field('a', '1')] }));
      expect(built).toEqual({ body: null });
    }
  });

  it.each([
    [
      'JSON is compacted without losing digits or repeated keys, then substituted',
      { bodyType: 'json', body: '{\n  "id": 12345678901234567890, // big\n  "id": 1.50,\n  "s": "{{v}} // not a comment",\n}' },
      { body: '{"id":12345678901234567890,"id":1.50,"s":"V // not a comment"}', contentType: 'application/json' },
    ],
    ['JSON that does not parse is sent trimmed', { bodyType: 'json', body: '  not json {{v}} ' }, { body: 'not json V', contentType: 'application/json' }],
    ['a blank JSON body is no body', { bodyType: 'json', body: '  \n' }, { body: null }],
    ['type none is no body', { bodyType: 'none', body: '{"a":1}' }, { body: null }],
    [
      'form fields are encoded in order, file fields with their name, disabled and keyless ones left out',
      {
        method: 'delete',
        bodyType: 'form_urlencoded',
        bodyFields: [
          field('{{v}} k', 'a b&c'),
          field('off', '1', { enabled: false }),
          field(' ', 'no key'),
          field('doc', 'report.pdf', { fieldType: 'file', filePath: '/tmp/report.pdf' }),
        ],
      },
      { body: 'V+k=a+b%26c&doc=report.pdf', contentType: 'application/x-www-form-urlencoded' },
    ],
    ['a form without sendable fields is no body', { bodyType: 'form_urlencoded', bodyFields: [field('', 'x')] }, { body: null }],
    [
      'multipart sends parts and no content type',
      { bodyType: 'multipart', bodyFields: [field('name', '{{v}}')] },
      { body: null, multipartParts: [{ kind: 'text', fieldName: 'name', value: 'V' }] },
    ],
    [
      'multipart whose only field is a file without a path is no body',
      { bodyType: 'multipart', bodyFields: [field('f', 'x.bin', { fieldType: 'file' })] },
      { body: null },
    ],
  ] as const)('%s', (_case, patch, expected) => {
    expect(buildRequestBody(request(patch as Partial<EditorRequest>), substitute)).toEqual(expected);
  });
});

describe('buildMultipartParts', () => {
  it('substitutes names and text values but never file paths or names', () => {
    const parts = buildMultipartParts(
      [
        field('{{v}}', '{{v}}'),
        field('upload', '', { fieldType: 'file', filePath: '  C:\\data\\{{v}}.bin ' }),
        field('skipped', 'a.txt', { fieldType: 'file', filePath: ' ' }),
      ],
      substitute,
    );
    expect(parts).toEqual([
      { kind: 'text', fieldName: 'V', value: 'V' },
      { kind: 'file', fieldName: 'upload', filePath: 'C:\\data\\{{v}}.bin', fileName: '{{v}}.bin' },
    ]);
  });
});

describe('buildRequestHeaders', () => {
  const rows = (...pairs: Array<[string, string, boolean?]>) =>
    pairs.map(([key, value, enabled = true]) => ({ id: key, key, value, enabled }));

  it('lower-cases names, joins repeated ones and adds the body type unless a row sets one', () => {
    const jsonBody = { body: '{}', contentType: 'application/json' };
    const joined = buildRequestHeaders(
      request({ headers: rows(['X-A', '{{v}}'], ['x-a', '2'], ['Off', '1', false], ['', 'no name']) }),
      jsonBody,
      substitute,
    );
    expect(joined).toEqual({ 'x-a': 'V, 2', 'content-type': 'application/json' });
    const typed = buildRequestHeaders(request({ headers: rows(['content-type', 'text/plain']) }), jsonBody, substitute);
    expect(typed).toEqual({ 'content-type': 'text/plain' });
  });

  it.each([
    ['bearer', { authType: 'bearer', authToken: '{{v}}' }, { authorization: 'Bearer V' }],
    ['bearer without a token', { authType: 'bearer', authToken: '' }, { authorization: 'old' }],
    ['basic', { authType: 'basic', authUsername: 'u{{v}}', authPassword: undefined }, { authorization: `Basic ${btoa('uV:')}` }],
    ['API key with the default name', { authType: 'apikey', authApiKey: '{{v}}', authApiKeyName: ' ' }, { authorization: 'old', 'x-api-key': 'V' }],
    ['API key with its own name', { authType: 'apikey', authApiKey: 'k', authApiKeyName: ' X-Key ' }, { authorization: 'old', 'x-key': 'k' }],
    [
      'basic credentials as UTF-8, beyond Latin-1 too',
      { authType: 'basic', authUsername: 'Jürgen ж', authPassword: '€' },
      { authorization: `Basic ${Buffer.from('Jürgen ж:€', 'utf8').toString('base64')}` },
    ],
  ] as const)('authorisation: %s', (_case, auth, expected) => {
    const built = buildRequestHeaders(request({ headers: rows(['Authorization', 'old']), ...auth }), { body: null }, substitute);
    expect(built).toEqual(expected);
  });

  it('trims names and skips rows whose name is blank', () => {
    const built = buildRequestHeaders(
      request({ headers: rows(['Content-Type ', 'text/plain'], ['   ', 'no name'], [' X-A', '1'], ['x-a\t', '2']) }),
      { body: '{}', contentType: 'application/json' },
    );
    expect(built).toEqual({ 'content-type': 'text/plain', 'x-a': '1, 2' });
  });

  it.each([
    ['a blank inside the name', rows(['Accept', '*/*'], ['X Trace', '1']), 'Header row 2: "X Trace" is not a valid header name'],
    ['a name that a variable empties', rows(['{{none}}', '1']), 'Header row 1: the name is empty once variables are replaced.'],
    ['a name that a variable gives a colon', rows(['X-{{v}}:', '1']), 'Header row 1: "X-V:" is not a valid header name'],
    ['a line break in a value', rows(['X-Split', 'a\r\nInjected: 1']), 'Header row 1 (x-split): the value holds a line break'],
    ['a line break from a variable', rows(['X-A', '{{crlf}}']), 'Header row 1 (x-a): the value holds a line break'],
  ])('refuses %s, naming the row', (_case, headers, message) => {
    const variables = [
      { name: 'v', value: 'V' },
      { name: 'none', value: ' ' },
      { name: 'crlf', value: 'a\nb' },
    ];
    const build = () => buildRequestHeaders(request({ headers }), { body: null }, (text) => substituteVariables(text, variables));
    expect(build).toThrow(message);
  });

  it('refuses an API-key header name that is no token, unsubstituted', () => {
    const apiKey = request({ authType: 'apikey', authApiKey: 'k', authApiKeyName: ' {{v}} ' });
    expect(() => buildRequestHeaders(apiKey, { body: null }, substitute)).toThrow('API key header: "{{v}}" is not a valid header name');
  });
});
