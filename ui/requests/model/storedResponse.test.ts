import { describe, expect, it } from 'vitest';
import { parseStatusCode, statusKind } from '../../responses';
import { exampleStatus, fromStoredResponse, storedResponseJson, toStoredResponse } from './storedResponse';
import type { StoredResponseInfo } from './types';

const shown: StoredResponseInfo = {
  status: 404,
  statusText: 'Not Found',
  ok: false,
  timeMs: 12.5,
  sizeBytes: 30,
  headers: { 'content-type': 'application/json' },
  body: '{\n  "id": 12345678901234567890,\n  "id": 2\n}',
  contentType: 'application/json',
};

describe('stored responses', () => {
  it('a shown response comes back from its stored form, digits and repeated keys intact', () => {
    const stored = toStoredResponse(shown);
    expect(stored.response).toBe('{"id":12345678901234567890,"id":2}');
    expect(fromStoredResponse(stored.response, stored.response_info)).toEqual(shown);
  });

  it('a body that is no JSON is stored and shown as it is', () => {
    const stored = toStoredResponse({ ...shown, body: '<p>hi</p>' });
    expect(fromStoredResponse(stored.response, stored.response_info)?.body).toBe('<p>hi</p>');
  });

  it.each([
    ['a null response with info holding only status 0', null, '{"status":0}', { status: 0, statusText: '', ok: false, body: '' }],
    ['an empty response without info', '', undefined, null],
    ['no readable info and an empty body', null, 'not json', null],
    ['a response without info is a plain 200', '{"a":1}', null, {
      status: 200, statusText: 'OK', ok: true, body: '{\n  "a": 1\n}', sizeBytes: 12, contentType: 'application/json',
    }],
    ['info with a Content-Type header', '"x"', { status: '201', statusText: 'Made', headers: { 'Content-Type': 'text/plain' } }, {
      status: 201, statusText: 'Made', ok: true, body: 'x', contentType: 'text/plain', sizeBytes: 0,
    }],
    ['an empty list', '[]', undefined, null],
    ['a list of one response-shaped object', [{ status: '500', message: 'Boom', data: { e: 1 } }], undefined, {
      status: 500, statusText: 'Boom', ok: false, body: '{\n  "e": 1\n}', sizeBytes: 12,
    }],
    ['a response-shaped object with a text body', { status: 302, headers: { location: '/x' }, body: '{"a":1}' }, undefined, {
      status: 302, headers: { location: '/x' }, body: '{\n  "a": 1\n}',
    }],
    ['a status out of range is a plain response', { status: 99, headers: {} }, undefined, { status: 200, body: '{\n  "status": 99,\n  "headers": {}\n}' }],
    ['a scalar', 42, undefined, { status: 200, body: '42' }],
  ])('%s', (_case, response, info, expected) => {
    const result = fromStoredResponse(response, info);
    if (expected === null) expect(result).toBeNull();
    else expect(result).toMatchObject(expected);
  });

  it('storedResponseJson tells responses apart by what is stored', () => {
    expect(storedResponseJson(shown)).toBe(storedResponseJson({ ...shown, body: '{"id":12345678901234567890,"id":2}' }));
    expect(storedResponseJson(shown)).not.toBe(storedResponseJson({ ...shown, status: 200 }));
  });
});

describe('exampleStatus', () => {
  it.each([
    ['its own status', { status: '201', response_info: '{"status":500}' }, 201],
    ['the info status when its own is 0', { status: 0, response_info: { status: 500 } }, 500],
    ['null without any response', { status: '', response_info: '{"status":0}' }, null],
    ['the status of a stored response-shaped body', { response: '{"status":418,"statusText":"Teapot"}' }, 418],
    ['200 for a plain stored body', { response: 'hello' }, 200],
  ])('%s', (_case, example, expected) => {
    expect(exampleStatus(example)).toBe(expected);
  });
});

describe('status helpers', () => {
  it.each([
    [Number.NaN, 'idle'],
    [0, 'idle'],
    [150, 'idle'],
    [204, 'success'],
    [304, 'redirect'],
    [499, 'client'],
    [503, 'server'],
  ] as const)('statusKind(%s) is %s', (status, kind) => {
    expect(statusKind(status)).toBe(kind);
  });

  it.each([
    ['200.0', 200],
    [' 404 ', 404],
    ['99', null],
    ['600', null],
    ['2e2', 200],
    ['20x', null],
    ['  ', null],
  ] as const)('parseStatusCode(%j) is %s', (text, code) => {
    expect(parseStatusCode(text)).toBe(code);
  });
});
