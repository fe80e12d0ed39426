import { describe, expect, it } from 'vitest';
import { extractEntityRecord, extractRecordId, unwrapPayload } from '../entityRecords';

describe('extractEntityRecord', () => {
  it.each([
    ['a JSON text holding a request', JSON.stringify({ request: { id: 12, name: 'r' } }), { id: 12, name: 'r' }],
    ['the record itself', { id: '4', name: 'f' }, { id: '4', name: 'f' }],
    ['nested data wrappers', { data: { data: { folder: { id: 3 } } } }, { id: 3 }],
    ['original.data', { original: { data: { id: 8 } }, data: { id: 1 } }, { id: 8 }],
    ['the first entity member with a numeric id', { project: { id: 'x' }, environment: { id: 2 } }, { id: 2 }],
    ['nothing with an id', { request: { name: 'r' } }, null],
    ['not JSON', 'plain text', null],
    ['null', null, null],
  ])('%s', (_name, value, expected) => {
    expect(extractEntityRecord(value)).toEqual(expected);
  });

  it('takes only ids above 0 as record ids', () => {
    expect(extractRecordId({ id: '5' })).toBe(5);
    expect(extractRecordId({ id: 0 })).toBeNull();
  });

  it('keeps a data text that is not an object', () => {
    expect(unwrapPayload({ data: 'x' })).toEqual({ data: 'x' });
  });
});
