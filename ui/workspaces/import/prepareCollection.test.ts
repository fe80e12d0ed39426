import { describe, expect, it } from 'vitest';
import { parseCollectionText } from './parseCollectionText';
import { bearerTokenOf, prepareCollectionForImport } from './prepareCollection';

type Json = Record<string, any>;

const bearer = (token: string, extra: Json = {}) => ({ type: 'bearer', bearer: [{ key: 'token', value: token, type: 'string', ...extra }] });
const AUTHS: Record<string, unknown> = {
  noauth: { type: 'noauth' },
  basic: { type: 'basic', basic: [{ key: 'username', value: 'u' }] },
  apikey: { type: 'apikey', apikey: [{ key: 'key', value: 'X-Key' }] },
  bearer: bearer('level-token'),
  null: null,
};
const KINDS = [...Object.keys(AUTHS), 'missing'] as const;
type Kind = (typeof KINDS)[number];

const withAuth = (target: Json, kind: Kind): Json => (kind === 'missing' ? target : { ...target, auth: AUTHS[kind] });

/** One request inside one folder; `level` carries the given auth, the rest carry none. */
function collection(level: 'collection' | 'folder' | 'request', kind: Kind, parentToken?: string): Json {
  const request = level === 'request' ? withAuth({ method: 'GET', url: 'https://x.test' }, kind) : { method: 'GET', url: 'https://x.test' };
  const folder = level === 'folder' ? withAuth({ name: 'F', item: [{ name: 'R', request }] }, kind) : { name: 'F', item: [{ name: 'R', request }] };
  const top: Json = { info: { name: 'C' }, variable: [{ key: ' token ', value: 'v' }], item: [folder] };
  if (level === 'collection') return withAuth(top, kind);
  return parentToken ? { ...top, auth: bearer(parentToken) } : top;
}

const postedRequestAuth = (document: Json) => {
  const posted = JSON.parse(JSON.stringify(prepareCollectionForImport(document))) as Json;
  return posted.item[0].item[0].request.auth as unknown;
};
const keeps = undefined;

// Expected request auth: a token written as bearer, `keeps` for no auth written, or the request's own auth.
const EXPECTED: Record<'collection' | 'folder' | 'request', Record<Kind, string | undefined | 'own'>> = {
  // Only the variable named token is above: it is the fallback.
  collection: { noauth: keeps, basic: keeps, apikey: keeps, bearer: 'level-token', null: '{{token}}', missing: '{{token}}' },
  // The collection has a bearer token; the folder may override or block it.
  folder: { noauth: keeps, basic: keeps, apikey: keeps, bearer: 'level-token', null: 'collection-token', missing: 'collection-token' },
  request: { noauth: 'own', basic: 'own', apikey: 'own', bearer: 'own', null: 'collection-token', missing: 'collection-token' },
};

describe('prepareCollectionForImport: inherited bearer authorisation', () => {
  const rows = (['collection', 'folder', 'request'] as const).flatMap((level) =>
    KINDS.map((kind) => ({ level, kind, expected: EXPECTED[level][kind] })),
  );
  it.each(rows)('$level auth $kind → $expected', ({ level, kind, expected }) => {
    const auth = postedRequestAuth(collection(level, kind, 'collection-token'));
    if (expected === 'own') expect(auth).toEqual(AUTHS[kind]);
    else if (expected === undefined) expect(auth).toBeUndefined();
    else expect(auth).toEqual(bearer(expected));
  });

  it('fills a bearer request without a usable token, keeping its other members', () => {
    const document = {
      auth: bearer('c'),
      item: [{ request: { auth: { type: 'bearer', bearer: [{ key: 'token', value: '  ', type: 'string' }], note: 1 } } }],
    };
    expect((prepareCollectionForImport(document) as Json).item[0].request.auth).toEqual({ ...bearer('c'), note: 1 });
  });

  it('never takes a disabled entry, and prefers the entry keyed token', () => {
    expect(bearerTokenOf({ bearer: [{ key: 'token', value: 'off', disabled: true }] })).toBeUndefined();
    expect(bearerTokenOf({ bearer: [{ key: 'x', value: ' first ' }, { key: ' TOKEN ', value: 'keyed' }] })).toBe('keyed');
    expect(bearerTokenOf({ bearer: [{ key: 'token', value: '' }, { key: 'other', value: ' t ' }] })).toBe('t');
    const document = { auth: bearer('off', { disabled: true }), item: [{ request: {} }] };
    expect((prepareCollectionForImport(document) as Json).item[0].request.auth).toBeUndefined();
  });

  it('posts a __proto__ member unchanged and leaves the prototype alone', () => {
    const text = '{"__proto__":{"polluted":true},"item":[{"request":{"__proto__":{"x":1}}}],"auth":{"type":"bearer","bearer":[{"key":"token","value":"t"}]}}';
    const prepared = prepareCollectionForImport(parseCollectionText(text)) as Json;
    const posted = JSON.parse(JSON.stringify(prepared)) as Json;
    expect(Object.prototype.hasOwnProperty.call(posted, '__proto__')).toBe(true);
    expect(JSON.stringify(prepared)).toContain('"__proto__":{"polluted":true}');
    expect(JSON.stringify(prepared)).toContain('"__proto__":{"x":1}');
    expect(({} as Json).polluted).toBeUndefined();
    expect(Object.getPrototypeOf(prepared)).toBe(Object.prototype);
  });
});

describe('parseCollectionText', () => {
  it.each([
    ['   ', 'Paste or upload a JSON collection first.'],
    ['null', 'Collection must be a JSON object.'],
    ['42', 'Collection must be a JSON object.'],
    ['"text"', 'Collection must be a JSON object.'],
    ['true', 'Collection must be a JSON object.'],
  ])('%j → %s', (text, message) => {
    expect(() => parseCollectionText(text)).toThrow(message);
  });

  it('passes a list, which is posted unchanged, and reports the reader’s own message', () => {
    const list = parseCollectionText(' [] ');
    expect(prepareCollectionForImport(list)).toBe(list);
    let readerMessage = '';
    try {
      JSON.parse('{oops');
    } catch (error) {
      readerMessage = (error as Error).message;
    }
    expect(() => parseCollectionText('{oops')).toThrow(readerMessage);
  });
});
