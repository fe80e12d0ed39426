import { describe, expect, it } from 'vitest';
import { mergeIncomingResponse, responseOfStoredJson } from './responseFields';
import { storedResponseJson } from './storedResponse';
import type { StoredResponseInfo } from './types';

const loaded: StoredResponseInfo = {
  status: 200,
  statusText: 'OK',
  ok: true,
  timeMs: 5,
  sizeBytes: 7,
  headers: { 'content-type': 'application/json' },
  body: '{"n":1}',
  contentType: 'application/json',
};

const theirBody = { body: '{"n":2}', sizeBytes: 7 };
const theirStatus = { status: 404, statusText: 'Not Found', ok: false };
const myBody = { body: '{"mine":true}', sizeBytes: 13 };
const myStatus = { status: 201, statusText: 'Created', ok: true };

describe('a change from the service over an example response', () => {
  it.each([
    ['the member left it alone', {}, { ...theirBody, ...theirStatus }, { ...theirBody, ...theirStatus }],
    ['the member edited the body', myBody, { ...theirStatus }, { ...myBody, ...theirStatus }],
    ['the member edited the status line', myStatus, { ...theirBody }, { ...theirBody, ...myStatus }],
    ['only the message of the status line', { statusText: 'Fine' }, { ...theirStatus }, { status: 200, statusText: 'Fine', ok: true }],
    ['both edited the body', myBody, { ...theirBody }, myBody],
    ['the member only re-spaced the body', { body: '{\n  "n": 1\n}', sizeBytes: 12 }, theirBody, theirBody],
    ['the service changed the headers', myBody, { headers: { 'x-by': 'them' }, timeMs: 9 }, { ...myBody, headers: { 'x-by': 'them' }, timeMs: 9 }],
  ] as Array<[string, Partial<StoredResponseInfo>, Partial<StoredResponseInfo>, Partial<StoredResponseInfo>]>)(
    '%s',
    (_case, mine, theirs, expected) => {
      const merged = mergeIncomingResponse({ ...loaded, ...mine }, loaded, { ...loaded, ...theirs });
      expect(merged).toEqual({ ...loaded, ...expected });
    },
  );
});

describe('responseOfStoredJson', () => {
  it('gives back the response a stored key stands for', () => {
    const key = storedResponseJson(loaded);
    expect(storedResponseJson(responseOfStoredJson(key)!)).toBe(key);
  });

  it.each([null, undefined, '', 'not json', '{"response":""}'])('%j stands for no response', (key) => {
    expect(responseOfStoredJson(key)).toBeNull();
  });
});
