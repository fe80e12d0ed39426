import { describe, expect, it } from 'vitest';
import type { ResponseDisplayEntry, StoredResponseInfo } from '../types';
import {
  capResponseDisplay,
  CUT_MARKER,
  cutBodyForStorage,
  emptyDisplayEntry,
  hasDisplayContent,
  prepareEntryForStorage,
  promoteResponseKey,
  STORED_BODY_LIMIT,
} from './displayEntries';
import { responseCacheKey } from './responseCacheKey';

function response(body: string): StoredResponseInfo {
  return { status: 200, statusText: 'OK', ok: true, timeMs: 1, sizeBytes: body.length, headers: {}, body, contentType: 'application/json' };
}

function entryWith(body: string): ResponseDisplayEntry {
  return { ...emptyDisplayEntry, response: response(body) };
}

describe('responseCacheKey', () => {
  it.each([
    [{ id: 't', exampleId: 7, requestId: 3 }, 'example:7'],
    [{ id: 't', requestId: 3 }, 'request:3'],
    [{ id: 't', requestId: null, exampleId: null }, 'tab:t'],
    [{ id: 't', exampleId: 0 }, 'example:0'],
  ])('%j gives %s', (tab, key) => {
    expect(responseCacheKey(tab)).toBe(key);
  });
});

describe('cutBodyForStorage', () => {
  const limit = STORED_BODY_LIMIT;
  it.each([
    ['48000 characters stay whole', 'a'.repeat(limit), 'a'.repeat(limit)],
    ['48001 characters are cut to 48000 plus the marker', 'a'.repeat(limit + 1), 'a'.repeat(limit) + CUT_MARKER],
    [
      'a pair across the boundary goes whole to the cut side',
      'a'.repeat(limit - 1) + '😀' + 'b',
      'a'.repeat(limit - 1) + CUT_MARKER,
    ],
    ['a pair ending at the boundary stays', 'a'.repeat(limit - 2) + '😀' + 'b', 'a'.repeat(limit - 2) + '😀' + CUT_MARKER],
  ])('%s', (_case, body, stored) => {
    expect(cutBodyForStorage(body)).toBe(stored);
  });

  it('never leaves a lone surrogate and cutting twice changes nothing', () => {
    const once = cutBodyForStorage('a'.repeat(STORED_BODY_LIMIT - 1) + '😀😀');
    expect(once).not.toMatch(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])/);
    expect(cutBodyForStorage(once)).toBe(once);
    const plain = cutBodyForStorage('x'.repeat(60000));
    expect(plain).toHaveLength(48026);
    expect(cutBodyForStorage(plain)).toBe(plain);
  });
});

describe('prepareEntryForStorage', () => {
  it.each([
    ['compact JSON becomes two-space JSON', '{"a":1,"b":[2]}', '{\n  "a": 1,\n  "b": [\n    2\n  ]\n}'],
    ['text that is not JSON stays', 'plain <b>text</b>', 'plain <b>text</b>'],
    ['JSON only a lenient reader accepts stays as the server sent it', '{"a":1,}', '{"a":1,}'],
    ['number literals keep every digit', '{"n":12345678901234567890}', '{\n  "n": 12345678901234567890\n}'],
  ])('%s', (_case, body, stored) => {
    expect(prepareEntryForStorage(entryWith(body)).response?.body).toBe(stored);
  });

  it('pretty-prints a huge answer only as far as the cut', () => {
    const items = Array.from({ length: 200_000 }, (_, i) => ({ id: i, name: `n${i}` }));
    const body = JSON.stringify(items);
    const stored = prepareEntryForStorage(entryWith(body)).response!.body;
    expect(stored).toHaveLength(STORED_BODY_LIMIT + CUT_MARKER.length);
    expect(stored.startsWith('[\n  {\n    "id": 0,\n    "name": "n0"\n  },')).toBe(true);
    expect(stored.endsWith(CUT_MARKER)).toBe(true);
  });

  it('leaves the caller\'s objects alone and is stable when applied twice', () => {
    const entry = entryWith('{"a":1}');
    const prepared = prepareEntryForStorage(entry);
    expect(entry.response?.body).toBe('{"a":1}');
    expect(prepareEntryForStorage(prepared)).toBe(prepared);
    const plain = { ...emptyDisplayEntry, errorMessage: 'x' };
    expect(prepareEntryForStorage(plain)).toBe(plain);
  });
});

describe('cap, promotion and content', () => {
  it('evicts the least recently used keys beyond 50 and leaves stray entries alone', () => {
    const order = Array.from({ length: 52 }, (_, i) => `k${i}`);
    const entries = Object.fromEntries([...order, 'stray'].map((key) => [key, entryWith(key)]));
    const capped = capResponseDisplay(order, entries);
    expect(capped.order).toHaveLength(50);
    expect(capped.order[0]).toBe('k2');
    expect(capped.entries.k0).toBeUndefined();
    expect(capped.entries.stray).toBeDefined();
    expect(order).toHaveLength(52);
  });

  it('promotes a key to the end once', () => {
    expect(promoteResponseKey(['a', 'b', 'a', 'c'], 'a')).toEqual(['b', 'c', 'a']);
    expect(promoteResponseKey(['a'], 'z')).toEqual(['a', 'z']);
  });

  it.each([
    [{ ...emptyDisplayEntry, failedRequest: { method: 'GET', url: 'http://x' } }, false],
    [{ ...emptyDisplayEntry, cancelled: true }, true],
    [{ ...emptyDisplayEntry, errorMessage: '' }, true],
    [entryWith(''), true],
    [undefined, false],
  ])('hasDisplayContent(%j) is %s', (entry, expected) => {
    expect(hasDisplayContent(entry)).toBe(expected);
  });
});
