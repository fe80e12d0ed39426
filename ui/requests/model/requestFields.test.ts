import { describe, expect, it } from 'vitest';
import { cloneRequest, newRequestTab } from './records';
import { mergeIncomingRequest, REQUEST_FIELDS, requestsEqual, sameRequestField } from './requestFields';
import type { EditorRequest, KeyValueRow } from './types';

function row(key: string, value: string, enabled = true): KeyValueRow {
  return { id: `${key}-${value}`, key, value, enabled, comment: '' };
}

const loaded: EditorRequest = {
  ...newRequestTab('Orders', 'GET'),
  url: 'http://api.test/orders?page=1',
  params: [row('page', '1')],
  headers: [row('Accept', 'application/json')],
  bodyType: 'json',
  body: '{"a": 1}',
  bodyFields: [{ id: 'f', key: 'note', value: 'x', enabled: true, fieldType: 'text' }],
  authType: 'bearer',
  authToken: 'old-token',
  authUsername: 'ann',
  authPassword: 'pw',
  authApiKeyName: 'X-Key',
  authApiKey: 'k1',
};

// One change of each field, as a member may make it; each is made once by
// "the other member" (the service) and once by the member at the tab.
const changes: Array<[string, Partial<EditorRequest>, Partial<EditorRequest>]> = [
  ['name', { name: 'All orders' }, { name: 'My orders' }],
  ['method', { method: 'POST' }, { method: 'PUT' }],
  ['URL path', { url: 'http://api.test/v2/orders?page=1' }, { url: 'http://api.test/mine?page=1' }],
  ['parameters', { url: 'http://api.test/orders?page=2', params: [row('page', '2')] }, { url: 'http://api.test/orders?page=9', params: [row('page', '9')] }],
  ['headers', { headers: [row('Accept', 'text/plain')] }, { headers: [row('Accept', 'text/csv')] }],
  ['body type', { bodyType: 'none' }, { bodyType: 'form_urlencoded' }],
  ['JSON body', { body: '{"a": 2}' }, { body: '{"a": 3}' }],
  ['form fields', { bodyFields: [{ id: 'g', key: 'note', value: 'theirs', enabled: true, fieldType: 'text' }] }, { bodyFields: [{ id: 'h', key: 'note', value: 'mine', enabled: false, fieldType: 'text' }] }],
  ['auth type', { authType: 'basic' }, { authType: 'apikey' }],
  ['bearer token', { authToken: 'their-token' }, { authToken: 'my-token' }],
  ['basic username', { authUsername: 'bob' }, { authUsername: 'cid' }],
  ['basic password', { authPassword: 'theirs' }, { authPassword: 'mine' }],
  ['API key name', { authApiKeyName: 'X-Theirs' }, { authApiKeyName: 'X-Mine' }],
  ['API key', { authApiKey: 'k2' }, { authApiKey: 'k3' }],
];

const withChange = (base: EditorRequest, change: Partial<EditorRequest>): EditorRequest => ({ ...cloneRequest(base), ...change });

describe('a change from the service laid over unsaved edits', () => {
  it.each(changes)('%s changed elsewhere is taken in, and the member\'s other edit stays', (_field, theirs) => {
    // The member edited something else: the headers, or the name when the headers are the field.
    const mine: Partial<EditorRequest> = 'headers' in theirs ? { name: 'Mine' } : { headers: [row('X-Mine', '1')] };
    const current = withChange(loaded, mine);
    const incoming = withChange(loaded, theirs);
    const merged = mergeIncomingRequest(current, loaded, incoming);
    expect(requestsEqual(merged, withChange(loaded, { ...theirs, ...mine }))).toBe(true);
  });

  it.each(changes)('%s changed on both sides keeps the member\'s value', (_field, theirs, mine) => {
    const current = withChange(loaded, mine);
    const merged = mergeIncomingRequest(current, loaded, withChange(loaded, theirs));
    expect(requestsEqual(merged, current)).toBe(true);
  });

  it('writes the URL\'s query from the rows when the URL and the rows come from different sides', () => {
    // The member changed the path; the other member added a parameter.
    const current = withChange(loaded, { url: 'http://api.test/mine?page=1' });
    const incoming = withChange(loaded, { url: 'http://api.test/orders?page=1&size=5', params: [row('page', '1'), row('size', '5')] });
    const merged = mergeIncomingRequest(current, loaded, incoming);
    expect(merged.url).toBe('http://api.test/mine?page=1&size=5');
    expect(merged.params.map(({ key, value }) => [key, value])).toEqual([['page', '1'], ['size', '5']]);
  });

  it('keeps the tab\'s own id and a URL typed with references as typed', () => {
    const current = withChange(loaded, { id: 'tab-own', url: '{{base}}/x?page=1' });
    const merged = mergeIncomingRequest(current, loaded, withChange(loaded, { id: 'srv:9', name: 'New' }));
    expect(merged).toMatchObject({ id: 'tab-own', url: '{{base}}/x?page=1', name: 'New' });
  });
});

describe('comparing field by field', () => {
  it('lists every content field of a request, the body last', () => {
    const content = Object.keys(loaded).filter((key) => key !== 'id' && key !== 'type');
    expect([...REQUEST_FIELDS].sort()).toEqual(content.sort());
    expect(REQUEST_FIELDS.at(-1)).toBe('body');
  });

  it.each([
    ['JSON spacing', { bodyType: 'json', body: '{"a":1}' }, { bodyType: 'json', body: '{\n  "a": 1\n}' }, true],
    ['JSON content', { bodyType: 'json', body: '{"a":1}' }, { bodyType: 'json', body: '{"a":2}' }, false],
    ['a JSON comment', { bodyType: 'json', body: '{"a":1}' }, { bodyType: 'json', body: '{"a":1} // c' }, false],
    ['spacing of a body that is not JSON', { bodyType: 'none', body: '{"a":1}' }, { bodyType: 'none', body: '{ "a":1}' }, false],
    ['the same text, JSON on one side only', { bodyType: 'json', body: ' x' }, { bodyType: 'none', body: ' x' }, false],
  ] as const)('body: %s', (_case, a, b, equal) => {
    const left = withChange(loaded, a);
    const right = withChange(loaded, b);
    expect(sameRequestField('body', left, right)).toBe(equal);
    // The compact form remembered for one body never stands for another.
    expect(sameRequestField('body', right, withChange(loaded, { bodyType: 'json', body: '{"a":5}' }))).toBe(false);
    expect(sameRequestField('body', left, right)).toBe(equal);
  });

  it('ignores row ids but not row order, state or comments', () => {
    const a = withChange(loaded, { params: [row('a', '1'), row('b', '2')] });
    expect(sameRequestField('params', a, withChange(loaded, { params: a.params.map((r) => ({ ...r, id: 'x' + r.id })) }))).toBe(true);
    expect(sameRequestField('params', a, withChange(loaded, { params: [...a.params].reverse() }))).toBe(false);
    expect(sameRequestField('params', a, withChange(loaded, { params: [row('a', '1'), row('b', '2', false)] }))).toBe(false);
    expect(sameRequestField('params', a, withChange(loaded, { params: [row('a', '1'), { ...row('b', '2'), comment: 'why' }] }))).toBe(false);
  });

  it('counts an absent optional text as empty', () => {
    const bare = withChange(loaded, { authUsername: undefined, authApiKey: undefined });
    expect(requestsEqual(bare, withChange(loaded, { authUsername: '', authApiKey: '' }))).toBe(true);
  });
});
