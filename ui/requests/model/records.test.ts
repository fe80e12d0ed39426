import { describe, expect, it } from 'vitest';
import {
  cloneRequest,
  exampleTabRequest,
  fromExampleRecord,
  fromServerRequest,
  newRequestTab,
  toExamplePayload,
  toServerRequest,
} from './records';
import { requestsEqual } from './requestFields';
import type { EditorRequest, KeyValueRow } from './types';

function withoutIds(request: EditorRequest) {
  const strip = <T extends { id: string }>({ id: _id, ...rest }: T) => rest;
  return { ...strip(request), params: request.params.map(strip), headers: request.headers.map(strip), bodyFields: request.bodyFields.map(strip) };
}

function row(key: string, value: string, enabled = true, comment?: string): KeyValueRow {
  return { id: key, key, value, enabled, ...(comment === undefined ? {} : { comment }) };
}

const editorCases: Array<[string, Partial<EditorRequest>]> = [
  ['a bare request', {}],
  [
    'rows with comments and disabled rows',
    { params: [row('a', '1', true, 'why'), row('b', '{{x}}', false)], headers: [row('X-Y', 'z')] },
  ],
  ['a JSON body with comments and big numbers', { method: 'POST', bodyType: 'json', body: '{\n  "n": 12345678901234567890 // id\n}' }],
  [
    'a form body',
    {
      method: 'PUT',
      bodyType: 'form_urlencoded',
      bodyFields: [
        { id: 'f1', key: 'a', value: '1', enabled: true, fieldType: 'text' },
        { id: 'f2', key: 'doc', value: 'r.pdf', enabled: false, fieldType: 'file', comment: 'scan' },
      ],
    },
  ],
  ['bearer auth', { authType: 'bearer', authToken: '{{token}}' }],
  ['basic auth', { authType: 'basic', authToken: '', authUsername: 'u', authPassword: 'p' }],
  ['API key with its own header', { authType: 'apikey', authToken: '', authApiKeyName: 'X-Key', authApiKey: 'k' }],
];

describe('record → editor → record', () => {
  it.each(editorCases)('%s survives a save and a reload', (_case, patch) => {
    const request: EditorRequest = { ...newRequestTab('Req'), ...patch };
    const stored = toServerRequest(request);
    const reread = fromServerRequest({ id: 7, ...stored });
    expect(reread.id).toBe('srv:7');
    expect(toServerRequest(reread)).toEqual(stored);
    // A JSON body also reads as fields; everything the member typed is as it was.
    const typed = (r: EditorRequest) => withoutIds(r.bodyType === 'json' ? { ...r, bodyFields: [] } : r);
    expect(typed(reread)).toEqual(typed(request));
  });

  it('writes members in the service order and drops the local file path', () => {
    const request: EditorRequest = {
      ...newRequestTab('R', 'POST'),
      bodyType: 'multipart',
      bodyFields: [{ id: 'f', key: 'up', value: '', enabled: true, fieldType: 'file', filePath: 'C:\\in\\report.pdf' }],
    };
    const written = toServerRequest(request);
    expect(Object.keys(written)).toEqual(['name', 'method', 'url', 'params', 'body_type', 'body', 'headers', 'auth_type', 'auth', 'auth_send']);
    expect(written.body_type).toBe('multipart_form');
    expect(written.body).toBe('[{"key":"up","value":"report.pdf","type":"file","disabled":false,"order":1,"status":1}]');
    expect(written.auth_type).toBe('');
  });
});

describe('reading rows', () => {
  const read = (params: unknown) =>
    fromServerRequest({ params }).params.map(({ key, value, enabled, comment }) => ({ key, value, enabled, comment }));

  it.each([
    ['the JSON text of an empty list', '[]', []],
    ['a text that is no JSON', 'a=1', []],
    ['JSON that is no list', '{"a":1}', []],
    ['a map element', [{ a: 1, b: 2, disabled: true }], [
      { key: 'a', value: '1', enabled: false, comment: undefined },
      { key: 'b', value: '2', enabled: false, comment: undefined },
    ]],
    ['a text "false" disabled member leaves the status rule', [{ key: 'k', value: 'v', disabled: 'false', status: 0 }], [
      { key: 'k', value: 'v', enabled: false, comment: undefined },
    ]],
    ['non-text values and a description', '[{"key":"k","value":{"x":null},"description":"  d ","comment":"c","isDisabled":"1"}]', [
      { key: 'k', value: '{"x":null}', enabled: false, comment: 'd' },
    ]],
    ['null value and a comment fallback', [{ key: 'k', value: null, comment: ' c ', status: '1' }], [
      { key: 'k', value: '', enabled: true, comment: 'c' },
    ]],
  ])('%s', (_case, params, expected) => {
    expect(read(params)).toEqual(expected);
  });

  it('writes only rows with content, numbering the written ones', () => {
    const request = { ...newRequestTab(), params: [row(' ', ''), row('', '', true, 'only a note'), row('a', 'x ', false)] };
    expect(JSON.parse(toServerRequest(request).params)).toEqual([
      { key: '', value: '', disabled: false, order: 1, status: 1, description: 'only a note' },
      { key: 'a', value: 'x ', disabled: true, order: 2, status: 0 },
    ]);
  });

  it.each([
    ['a Windows path', 'C:\\docs\\report.pdf', 'report.pdf'],
    ['a path ending in a separator', '/tmp/dir/', 'file'],
  ])('a file field with a blank value and %s', (_case, filePath, name) => {
    const request: EditorRequest = {
      ...newRequestTab(),
      bodyType: 'form_urlencoded',
      bodyFields: [{ id: 'f', key: 'f', value: ' ', enabled: true, fieldType: 'file', filePath }],
    };
    expect(JSON.parse(toServerRequest(request).body)[0].value).toBe(name);
  });
});

describe('reading bodies', () => {
  const read = (body: unknown, body_type: unknown) => {
    const { body: text, bodyType, bodyFields } = fromServerRequest({ body, body_type });
    return { text, bodyType, fields: bodyFields.map(({ key, value, enabled, fieldType }) => ({ key, value, enabled, fieldType })) };
  };

  it.each([
    ['a JSON string', '"hello"'],
    ['a JSON string holding JSON', JSON.stringify('{"a":1}')],
    ['a list of key/value objects', '[{"key":"a","value":"1"},{"key":"b","value":"2","disabled":true}]'],
    ['text around the JSON and no JSON at all', '  {"a": 1} // c\n', 'not json'],
    ['white space only', ' \n '],
  ])('a JSON body this app saved reads back byte for byte: %s', (_case, ...bodies) => {
    for (const body of bodies) {
      const request: EditorRequest = { ...newRequestTab('Req'), method: 'POST', bodyType: 'json', body };
      const reread = fromServerRequest({ id: 1, ...toServerRequest(request) });
      expect(reread.body).toBe(body);
      expect(toServerRequest(reread).body).toBe(body);
    }
  });

  it('unwraps a body stored under an older JSON type as the JSON text of a JSON text', () => {
    const inner = '{"a":1}';
    const wrapped = JSON.stringify(JSON.stringify(JSON.stringify(inner)));
    expect(read(wrapped, 'raw').text).toBe(inner);
  });

  it('reads a JSON body stored as key/value rows as a pretty object of its enabled rows', () => {
    const stored = '[{"key":"a","value":"1"},{"key":"b","value":"2","disabled":true},{"key":"a","value":"3"}]';
    const { text, fields } = read(stored, 'raw');
    expect(text).toBe('{\n  "a": "3"\n}');
    expect(fields.map((field) => field.enabled)).toEqual([true, false, true]);
  });

  it.each([
    ['an unknown type edits as JSON', '{"k":"v"}', 'graphql', 'json', '{"k":"v"}', [{ key: 'k', value: 'v', enabled: true, fieldType: 'text' }]],
    ['a missing type is none', '{"k":"v"}', undefined, 'none', '', []],
    ['form-url-encoded with a file row', '[{"key":"f","value":"a.txt","type":"FILE"}]', 'form-url-encoded', 'form_urlencoded', '', [
      { key: 'f', value: 'a.txt', enabled: true, fieldType: 'file' },
    ]],
    ['a form type with an object text has no fields', '{"k":"v"}', 'multipart_form', 'multipart', '', []],
    ['an already parsed object as JSON', { k: 1 }, 'json', 'json', '{\n  "k": 1\n}', [{ key: 'k', value: '1', enabled: true, fieldType: 'text' }]],
    ['an already parsed list as a form', [{ key: 'k', value: 'v' }], 'x-www-form-urlencoded', 'form_urlencoded', '', [
      { key: 'k', value: 'v', enabled: true, fieldType: 'text' },
    ]],
    ['a number is no body', 42, 'json', 'json', '', []],
  ])('%s', (_case, body, type, bodyType, text, fields) => {
    expect(read(body, type)).toEqual({ text, bodyType, fields });
  });
});

describe('reading authorisation', () => {
  const auth = (auth_type: unknown, value: unknown) => {
    const { authType, authToken, authUsername, authPassword, authApiKeyName, authApiKey } = fromServerRequest({ auth_type, auth: value });
    return { authType, authToken, authUsername, authPassword, authApiKeyName, authApiKey };
  };
  const none = { authUsername: undefined, authPassword: undefined, authApiKeyName: undefined, authApiKey: undefined };

  it.each([
    ['bearer_token with a token object', 'bearer_token', '{"token":"t"}', { ...none, authType: 'bearer', authToken: 't' }],
    ['a plain-text token', 'Bearer', '  raw-token ', { ...none, authType: 'bearer', authToken: 'raw-token' }],
    ['apikey inferred from a collection list', undefined, { type: 'apikey', apikey: [{ key: 'value', value: 'k' }] }, {
      ...none, authType: 'apikey', authToken: '', authApiKey: 'k',
    }],
    ['a collection bearer list picks the token row', null, { bearer: [{ key: 'other', value: 'o' }, { key: 'token', value: 'b' }] }, {
      ...none, authType: 'bearer', authToken: 'b',
    }],
    ['basic from rows, overridden by a basic object', 'basic_auth', { username: 'a', password: 'b', basic: { password: 'c' } }, {
      ...none, authType: 'basic', authToken: '', authUsername: 'a', authPassword: 'c',
    }],
    ['basic inferred from a row list', '', '[{"key":"user","value":"u"},{"key":"pass","value":"p"}]', {
      ...none, authType: 'basic', authToken: '', authUsername: 'u', authPassword: 'p',
    }],
    ['the default key name without a value is dropped', 'api_key', '{"key":"X-API-Key","value":""}', {
      ...none, authType: 'apikey', authToken: '',
    }],
    ['an unknown type without content is none', 'oauth2', '{"foo":"bar"}', { ...none, authType: 'none', authToken: '' }],
  ])('%s', (_case, type, value, expected) => {
    expect(auth(type, value)).toEqual(expected);
  });
});

describe('examples and sync', () => {
  it('an example falls back to the request method and URL and carries no authorisation', () => {
    const example = { id: 3, name: 'Ok', method: ' ', url: '', params: '[{"key":"a","value":"1"}]', body_type: 'json', body: '{}' };
    const read = fromExampleRecord(example, 'post', 'h/x');
    expect([read.id, read.method, read.url, read.params.length, read.body, read.authType]).toEqual(['ex:3', 'POST', 'h/x', 1, '{}', 'none']);
    const placeholder = exampleTabRequest(example, 'post', 'h/x');
    expect([placeholder.id, placeholder.method, placeholder.params, placeholder.bodyType]).toEqual(['ex:3', 'POST', [], 'none']);
  });

  it.each([
    [
      'the stored rows, a disabled one included, with the URL as stored',
      { url: 'h?a=x%20y', params: '[{"key":"a","value":"x y"},{"key":"b","value":"2","disabled":true,"description":"n"}]' },
      'h?a=x%20y',
      [['a', 'x y', true, undefined], ['b', '2', false, 'n']],
    ],
    ['the URL\'s query when no rows are stored', { url: 'h?a=2&c=3', params: '[]' }, 'h?a=2&c=3', [['a', '2', true, ''], ['c', '3', true, '']]],
    [
      'the stored rows, with the query of a URL that disagrees rewritten from them',
      { url: 'h/p?stale=1#top', params: '[{"key":"q","value":"{{v}}"},{"key":"b","value":"2","disabled":true}]' },
      'h/p?q={{v}}#top',
      [['q', '{{v}}', true, undefined], ['b', '2', false, undefined]],
    ],
  ])('a request reads its parameters from %s', (_case, record, url, expected) => {
    const read = fromServerRequest({ id: 1, ...record });
    expect(read.url).toBe(url);
    expect(read.params.map(({ key, value, enabled, comment }) => [key, value, enabled, comment])).toEqual(expected);
  });

  it('an example payload carries the stored response only when one is given', () => {
    const request = newRequestTab();
    expect(toExamplePayload(request)).not.toHaveProperty('response');
    const response = { status: 201, statusText: 'Created', ok: true, timeMs: 5, sizeBytes: 9, headers: {}, body: '{ "a" : 1 }', contentType: 'application/json' };
    expect(toExamplePayload(request, response)).toMatchObject({ response: '{"a":1}' });
  });
});

describe('requestsEqual', () => {
  it('ignores ids and JSON spacing, but not comments or content', () => {
    const base: EditorRequest = { ...newRequestTab('N'), bodyType: 'json', body: '{"a": 1}', params: [row('a', '1')] };
    const copy = cloneRequest(base);
    copy.id = 'other';
    copy.params[0]!.id = 'other-row';
    copy.body = '{\n  "a":1\n}';
    copy.name = ' N ';
    expect(requestsEqual(base, copy)).toBe(true);
    expect(base.params[0]!.id).toBe('a');
    expect(requestsEqual(base, { ...copy, body: '{"a": 1} // c' })).toBe(false);
    expect(requestsEqual(base, { ...copy, params: [row('a', '1', false)] })).toBe(false);
  });
});
