import { describe, expect, it } from 'vitest';
import { newRequestTab } from '../model/records';
import type { EditorRequest, KeyValueRow } from '../model/types';
import { generateSnippet } from './generators';
import { buildSnippetRequest, type SnippetRequest } from './snippetRequest';

const row = (key: string, value: string, enabled = true): KeyValueRow => ({ id: key + value, key, value, enabled });

function request(patch: Partial<EditorRequest>): EditorRequest {
  return { ...newRequestTab(), url: 'api.test/items', ...patch };
}

describe('buildSnippetRequest', () => {
  it.each<[string, Partial<EditorRequest>, Partial<SnippetRequest> | null]>([
    ['an empty URL gives no snippet', { url: '  ' }, null],
    ['a URL without scheme gains http:// and a bare host its "/"', { url: 'api.test' }, { url: 'http://api.test/' }],
    [
      'enabled parameters replace the query, form-encoded',
      { url: 'https://api.test/x?old=1', params: [row('q', 'a b'), row('off', '1', false), row(' ', 'blank key')] },
      { url: 'https://api.test/x?q=a+b' },
    ],
    [
      'rows merge without case, values joined; a bearer token replaces authorization in its place',
      {
        headers: [row('authorization', 'old'), row('X-A', '1'), row('x-a', '2')],
        authType: 'bearer',
        authToken: '{{token}}',
      },
      { headers: [['authorization', 'Bearer t0k'], ['X-A', '1, 2']] },
    ],
    [
      'a content-type row keeps its value for a JSON body',
      { method: 'POST', bodyType: 'json', body: '{ "a": 1 }', headers: [row('content-type', 'text/x')] },
      { headers: [['content-type', 'text/x']], body: '{"a":1}' },
    ],
    [
      'a JSON body appends Content-Type last',
      { method: 'PATCH', bodyType: 'json', body: '{"v": "{{name}}"}', headers: [row('X', '1')] },
      { headers: [['X', '1'], ['Content-Type', 'application/json']], body: '{"v":"N"}' },
    ],
    ['GET carries no body', { method: 'GET', bodyType: 'json', body: '{"a":1}' }, { body: null, headers: [] }],
    [
      'basic credentials beyond Latin-1 still give a header',
      { authType: 'basic', authUsername: 'ü€', authPassword: 'p' },
      { headers: [['Authorization', `Basic ${Buffer.from('ü€:p').toString('base64')}`]] },
    ],
    [
      'an API key goes under its header name',
      { authType: 'apikey', authApiKeyName: ' X-Key ', authApiKey: 'k' },
      { headers: [['X-Key', 'k']] },
    ],
    [
      'unresolved references stay as {{name}}',
      { url: '{{host}}/x', headers: [row('X', '{{missing}}')] },
      { url: 'http://{{host}}/x', headers: [['X', '{{missing}}']] },
    ],
    [
      'multipart shows its parts',
      {
        method: 'POST',
        bodyType: 'multipart',
        bodyFields: [
          { id: '1', key: 'a', value: '1', enabled: true, fieldType: 'text' },
          { id: '2', key: 'f', value: '', enabled: true, fieldType: 'file', filePath: '/home/u/pic.png' },
        ],
      },
      { body: '// multipart: a=1, f=@pic.png', headers: [] },
    ],
  ])('%s', (_name, patch, expected) => {
    const variables = [
      { name: 'token', value: 't0k' },
      { name: 'name', value: 'N' },
    ];
    const built = buildSnippetRequest(request(patch), variables);
    if (expected === null) expect(built).toBeNull();
    else expect(built).toMatchObject(expected);
  });
});

describe('generateSnippet', () => {
  const bare: SnippetRequest = { method: 'GET', url: 'http://api.test/', headers: [], body: null };

  it('writes the bodiless forms: cURL ends at the URL, Go leaves out "strings", comments mark no headers', () => {
    expect(generateSnippet('curl', bare)).toBe("curl -X 'GET' 'http://api.test/'");
    expect(generateSnippet('go', bare)).not.toContain('"strings"');
    for (const id of ['javascript', 'php', 'dart'] as const) expect(generateSnippet(id, bare)).toContain('// no headers');
  });

  it('gives OkHttp an empty body for POST without one', () => {
    expect(generateSnippet('kotlin', { ...bare, method: 'POST' })).toContain('.method("POST", "".toRequestBody())');
    expect(generateSnippet('kotlin', bare)).toContain('.method("GET", null)');
  });

  it('gives Ruby its own request class for the methods net/http knows and the generic request for any other', () => {
    expect(generateSnippet('ruby', { ...bare, method: 'PATCH' })).toContain('req = Net::HTTP::Patch.new(uri)');
    expect(generateSnippet('ruby', { ...bare, method: 'PURGE' })).toContain('req = Net::HTTPGenericRequest.new("PURGE", false, true, uri)');
    // Case is kept as typed, and the method is a literal: nothing in it interpolates.
    expect(generateSnippet('ruby', { ...bare, method: 'get' })).toContain('Net::HTTPGenericRequest.new("get", false, true, uri)');
    expect(generateSnippet('ruby', { ...bare, method: 'X#{1}"', body: 'b' })).toContain('Net::HTTPGenericRequest.new("X\\#{1}\\"", true, true, uri)');
  });
});
