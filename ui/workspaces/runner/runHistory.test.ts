import { describe, expect, it } from 'vitest';
import { normalizeWorkspace } from '../service/records';
import { historyKey, progressPercent, readHistory, rowsFromHistory, writeHistory, type AutoRequestResult } from './runHistory';
import { projectTargets } from './runTargets';

const workspace = normalizeWorkspace({
  id: 7,
  projects: [
    {
      id: 3,
      name: 'Shop',
      folders: [{ id: 30, name: 'Carts', requests: [{ id: 11, name: 'List', method: 'get', url: 'http://shop/carts' }, { id: 12, name: 'Add', method: 'POST', url: '' }] }],
    },
  ],
})!;
const targets = projectTargets(workspace, 3);

function memoryStorage(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  return {
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
    items,
  };
}

const stored = (value: unknown) => memoryStorage({ [historyKey(7, 3)]: typeof value === 'string' ? value : JSON.stringify(value) });
const shape = (rows: AutoRequestResult[]) => rows.map(({ target, status, statusCode, message, durationMs }) => [target.requestId, status, statusCode, message, durationMs]);

describe('runner history', () => {
  it('is kept under the workspace and project', () => {
    expect(historyKey(7, 3)).toBe('vorq-auto-request-history:7:3');
  });

  it.each([
    ['nothing stored', undefined, [[11, 'idle', null, null, null], [12, 'idle', null, null, null]]],
    ['unreadable text', '{not json', [[11, 'idle', null, null, null], [12, 'idle', null, null, null]]],
    ['an object instead of a list', { requestId: 11, status: 'success' }, [[11, 'idle', null, null, null], [12, 'idle', null, null, null]]],
    [
      'finished rows, ids stored as text',
      [{ requestId: '11', status: 'success', statusCode: 500, message: 'Internal Server Error', durationMs: 12.4 }, { requestId: 12, status: 'error', statusCode: null, message: 'Missing URL', durationMs: 0 }],
      [[11, 'success', 500, 'Internal Server Error', 12.4], [12, 'error', null, 'Missing URL', 0]],
    ],
    [
      'a row left running by a reload',
      [{ requestId: 11, status: 'skipped', message: 'Cancelled' }, { requestId: 12, status: 'running', statusCode: null, message: null, durationMs: null }],
      [[11, 'skipped', null, 'Cancelled', null], [12, 'idle', null, null, null]],
    ],
    [
      'a request added since the run, an entry of a request since deleted',
      [{ requestId: 99, status: 'success', statusCode: 200 }, { requestId: 12, status: 'success', statusCode: 201, message: 'Created', durationMs: 4 }],
      [[11, 'idle', null, null, null], [12, 'success', 201, 'Created', 4]],
    ],
    [
      'fields of the wrong kind',
      [{ requestId: 11, status: 'success', statusCode: '200', message: 5, durationMs: 'slow' }, { requestId: 12, status: 'bogus', statusCode: 200 }],
      [[11, 'success', null, null, null], [12, 'idle', null, null, null]],
    ],
  ])('loads rows from %s', (_case, value, expected) => {
    const storage = value === undefined ? memoryStorage() : stored(value);
    expect(shape(rowsFromHistory(targets, readHistory(storage, 7, 3)))).toEqual(expected);
  });

  it('writes the whole row list with what each row shows of its request, and reads it back', () => {
    const storage = memoryStorage();
    const rows: AutoRequestResult[] = [
      { target: targets[0]!, status: 'success', statusCode: 200, message: 'OK', durationMs: 8 },
      { target: targets[1]!, status: 'running', statusCode: null, message: null, durationMs: null },
    ];
    writeHistory(storage, 7, 3, rows);
    expect(JSON.parse(storage.items.get('vorq-auto-request-history:7:3')!)).toEqual([
      { requestId: 11, name: 'List', method: 'GET', url: 'http://shop/carts', status: 'success', statusCode: 200, message: 'OK', durationMs: 8 },
      { requestId: 12, name: 'Add', method: 'POST', url: '', status: 'running', statusCode: null, message: null, durationMs: null },
    ]);
    expect(shape(rowsFromHistory(targets, readHistory(storage, 7, 3)))).toEqual([
      [11, 'success', 200, 'OK', 8],
      [12, 'idle', null, null, null],
    ]);
  });

  it('ignores a storage that refuses the write', () => {
    const full = { setItem: () => { throw new DOMException('full', 'QuotaExceededError'); } };
    expect(() => writeHistory(full, 7, 3, [])).not.toThrow();
  });

  it.each([
    [0, 0, 0],
    [1, 3, 33],
    [2, 3, 67],
    [5, 5, 100],
  ])('%i of %i completed is %i%%', (completed, total, percent) => {
    expect(progressPercent(completed, total)).toBe(percent);
  });
});
