import { describe, expect, it } from 'vitest';
import type { KeyValueRow } from './types';
import { applyParamsToUrl, buildRequestUrl, paramsFromTypedUrl, paramsFromUrl } from './url';
import { substituteVariables } from './variables';

function row(key: string, value: string, enabled = true, extra: Partial<KeyValueRow> = {}): KeyValueRow {
  return { id: `id-${key}`, key, value, enabled, ...extra };
}

const aOnBOff = [row('a', '1'), row('b', '2', false)];

describe('applyParamsToUrl', () => {
  it.each([
    ['a bare host gains no "/"', 'example.com', aOnBOff, 'example.com?a=1'],
    ['the old query is replaced by the enabled rows', 'https://h/p?old=1&b=2', aOnBOff, 'https://h/p?a=1'],
    ['no rows drops the "?"', 'https://h/p?x=1', [], 'https://h/p'],
    ['the fragment stays', 'h/p?x=1#top', [row('a', '1')], 'h/p?a=1#top'],
    ['scheme, host and path are kept as typed', 'HTTP://Example.COM/A%20b c', [row('a', '1')], 'HTTP://Example.COM/A%20b c?a=1'],
    ['references in host, port and path survive', '{{base}}:{{port}}/u/{{ id }}', [row('a', '1')], '{{base}}:{{port}}/u/{{ id }}?a=1'],
    ['references in rows stay verbatim', 'h', [row('q', '{{ term }}'), row('{{k}}', 'v')], 'h?q={{ term }}&{{k}}=v'],
    ['the rest of a row is form-encoded', 'h', [row('a b', 'x&y=z+é')], 'h?a+b=x%26y%3Dz%2B%C3%A9'],
    ['a "?" or "#" inside a reference does not split', 'h/{{a?b}}/{{c#d}}?x=1', [row('y', '2')], 'h/{{a?b}}/{{c#d}}?y=2'],
    ['blank keys are skipped', 'h', [row(' ', 'v'), row('k', '')], 'h?k='],
    ['an empty URL stays empty', '   ', [row('a', '1')], ''],
    ['a URL that is no URL comes back unchanged', 'http://exa mple.com/?x=1', [row('a', '1')], 'http://exa mple.com/?x=1'],
  ] as const)('%s', (_case, url, rows, expected) => {
    expect(applyParamsToUrl(url, rows)).toBe(expected);
  });
});

describe('paramsFromUrl', () => {
  it('makes one row per entry, decoded, lending id, state and comment from a row of the same key', () => {
    const old = [row('a', 'old', false, { comment: 'first' }), row('a', 'later', true, { id: 'last-a', comment: 'kept' })];
    const rows = paramsFromUrl('h/p?a=x+y&c=%26&{{k}}={{ v }}', old);
    expect(rows.map(({ key, value, enabled, comment }) => ({ key, value, enabled, comment }))).toEqual([
      { key: 'a', value: 'x y', enabled: true, comment: 'kept' },
      { key: 'c', value: '&', enabled: true, comment: '' },
      { key: '{{k}}', value: '{{ v }}', enabled: true, comment: '' },
    ]);
    expect(rows[0]!.id).toBe('last-a');
  });

  it.each([
    ['a blank URL', ' '],
    ['a URL without a query', 'https://h/p'],
    ['a query without entries', 'https://h/p?&&'],
    ['a URL that is no URL', 'http://exa mple.com/?x=1'],
  ])('%s leaves the rows as they are', (_case, url) => {
    expect(paramsFromUrl(url, aOnBOff)).toEqual(aOnBOff);
  });

  it('round-trips with applyParamsToUrl, references included', () => {
    const rows = [row('q', 'a b&c'), row('{{k}}', '{{ v }}'), row('e', '')];
    const url = applyParamsToUrl('{{base}}/search', rows);
    expect(paramsFromUrl(url, rows)).toEqual(rows);
  });
});

describe('paramsFromTypedUrl', () => {
  const view = (rows: KeyValueRow[]) => rows.map(({ id, key, value, enabled, comment }) => `${id}|${key}=${value}|${enabled ? 'on' : 'off'}|${comment ?? ''}`);
  const fresh = (rows: KeyValueRow[]) => rows.map((r) => (r.id.startsWith('id-') || r.id.startsWith('x-') ? r : { ...r, id: 'new' }));

  it.each([
    [
      'a typed query keeps a disabled row that is not in it, after the URL rows',
      'h?a=1',
      [row('b', '2', false, { comment: 'why b' })],
      ['new|a=1|on|', 'id-b|b=2|off|why b'],
    ],
    [
      'rows of the typed URL are enabled, in URL order, lending id and comment by key',
      'h?b=5&a=9',
      [row('a', '1', true, { comment: 'ca' }), row('b', '2', true, { comment: 'cb' })],
      ['id-b|b=5|on|cb', 'id-a|a=9|on|ca'],
    ],
    [
      'an enabled row removed from the URL goes',
      'h?a=1',
      [row('a', '1'), row('c', '3')],
      ['id-a|a=1|on|'],
    ],
    [
      'a repeated key borrows each row once, never sharing an id',
      'h?a=1&a=2&a=3',
      [row('a', '1', true, { comment: 'one' }), row('a', '2', true, { id: 'x-a2', comment: 'two' })],
      ['id-a|a=1|on|one', 'x-a2|a=2|on|two', 'new|a=3|on|'],
    ],
    [
      'a disabled row of a typed key stays disabled beside the new enabled row',
      'h?b=7',
      [row('b', '2', false, { comment: 'off' })],
      ['new|b=7|on|', 'id-b|b=2|off|off'],
    ],
    [
      'a row without a key, which the URL cannot show, stays',
      'h?a=1',
      [row('a', '1'), row(' ', 'draft', true, { id: 'x-blank', comment: 'note' })],
      ['id-a|a=1|on|', 'x-blank| =draft|on|note'],
    ],
    [
      'references and encoded text are decoded into the row',
      '{{base}}/s?q=x+y&{{k}}={{ v }}',
      [row('q', 'old', true, { comment: 'query' })],
      ['id-q|q=x y|on|query', 'new|{{k}}={{ v }}|on|'],
    ],
  ] as const)('%s', (_case, url, rows, expected) => {
    const result = paramsFromTypedUrl(url, rows, applyParamsToUrl(url, rows));
    expect(view(fresh(result))).toEqual(expected);
    expect(new Set(result.map((r) => r.id)).size).toBe(result.length);
  });

  it.each([
    ['a blank URL', ' '],
    ['a URL that is no URL', 'http://exa mple.com/?x=1'],
  ])('%s sends nothing and leaves the rows as they are', (_case, url) => {
    expect(paramsFromTypedUrl(url, aOnBOff, 'h?a=1')).toEqual(aOnBOff);
  });

  /** Types each URL in turn, as the bar hands them over, and answers the rows left. */
  function typeInTurn(rows: KeyValueRow[], urls: readonly string[], shown = applyParamsToUrl(urls[0]!, rows)) {
    let previous = shown;
    for (const url of urls) {
      rows = paramsFromTypedUrl(url, rows, previous);
      previous = url;
    }
    return view(fresh(rows));
  }

  it.each([
    [
      'typing a new pair key by key never loses the disabled row',
      [row('a', '1'), row('b', '2', false, { comment: 'kept' })],
      ['h?a=1&', 'h?a=1&b', 'h?a=1&bx', 'h?a=1&bx=', 'h?a=1&bx=3', 'h?a=1'],
      ['id-a|a=1|on|', 'id-b|b=2|off|kept'],
    ],
    [
      'a URL replaced by one without a query keeps no enabled row, only the disabled one',
      [row('api_key', 'SECRET'), row('b', '2', false)],
      ['https://h/new-path'],
      ['id-b|b=2|off|'],
    ],
    [
      'deleting the query character by character leaves no enabled row',
      [row('a', '1')],
      ['h?a=', 'h?a', 'h?', 'h'],
      [],
    ],
    [
      'a query without entries keeps no enabled row',
      [row('a', '1')],
      ['h?&'],
      [],
    ],
    [
      'a keyless row typed as "?=x" goes when its entry goes',
      [],
      ['h?', 'h?=', 'h?=x', 'h?=', 'h?'],
      [],
    ],
    [
      'a keyless row added in the table, which the bar never showed, stays',
      [row('a', '1'), row('', 'draft', true, { id: 'x-blank', comment: 'note' })],
      ['h?a=12', 'h'],
      ['x-blank|=draft|on|note'],
    ],
  ] as const)('%s', (_case, rows, urls, expected) => {
    expect(typeInTurn([...rows], urls)).toEqual(expected);
  });
});

describe('buildRequestUrl', () => {
  const variables = [
    { name: 'base', value: 'api.test:8080' },
    { name: 'term', value: 'x y' },
    { name: 'evil', value: '{{x&admin=1#}}' },
  ];
  const substitute = (text: string) => substituteVariables(text, variables);

  it.each([
    ['a bare host gets "http://" and exactly the enabled rows', 'example.com', aOnBOff, 'http://example.com?a=1'],
    ['a query typed in the URL but not in the rows is not sent', 'https://h/p?stale=1&b=2', aOnBOff, 'https://h/p?a=1'],
    ['any letter case of the scheme is kept', 'HTTPS://h', [], 'HTTPS://h'],
    ['references are substituted in URL and rows', ' {{base}}/s ', [row('q', '{{term}}')], 'http://api.test:8080/s?q=x+y'],
    ['unresolved references in rows are sent as encoded text', 'h', [row('q', '{{ missing }}')], 'http://h?q=%7B%7Bmissing%7D%7D'],
    [
      'a typed reference-like value cannot add parameters or cut the URL',
      'h/p#top',
      [row('q', '{{a&b=c#d}}'), row('{{k=v}}', '1')],
      'http://h/p?q=%7B%7Ba%26b%3Dc%23d%7D%7D&%7B%7Bk%3Dv%7D%7D=1#top',
    ],
    ['a substituted value that looks like a reference is encoded', 'h', [row('q', '{{evil}}')], 'http://h?q=%7B%7Bx%26admin%3D1%23%7D%7D'],
    ['an empty URL is empty', '  ', aOnBOff, ''],
  ] as const)('%s', (_case, url, rows, expected) => {
    expect(buildRequestUrl(url, rows, substitute)).toBe(expected);
  });

  it('is empty when the URL is only a reference to an empty value', () => {
    expect(buildRequestUrl('{{e}}', [], (text) => substituteVariables(text, [{ name: 'e', value: '' }]))).toBe('');
  });
});
