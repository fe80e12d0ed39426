import { describe, expect, it } from 'vitest';
import { applyDeferredChange, isDirtyRow, mergePayloadRows, rowsFromPayload, settleCreatedRow, type EnvironmentRow } from './environmentRows';
import { row } from './testing/environmentRow';

describe('rowsFromPayload', () => {
  it.each([
    ['empty text', '', []],
    ['unreadable text', '{nope', []],
    ['not a list', '{"id":1}', []],
  ])('%s gives no rows', (_case, payload, expected) => expect(rowsFromPayload(payload)).toEqual(expected));

  it('sorts by id with the values as the known ones', () => {
    expect(rowsFromPayload('[{"id":3,"name":"b","value":"2"},{"id":1,"name":"a","value":"1"}]')).toEqual([row(1, 'a', '1'), row(3, 'b', '2')]);
  });
});

describe('mergePayloadRows', () => {
  it('clean rows take the payload; dirty rows and rows not yet saved stay', () => {
    const current = [
      row(1, 'kept', 'old'),
      row(2, 'edited', 'mine', ['edited', 'theirs-before']),
      row(3, 'removed', 'x'),
      row(-5, 'draft', 'd', ['', '']),
    ];
    const incoming = [row(1, 'kept', 'new'), row(2, 'edited', 'theirs-now'), row(4, 'added', 'y')];
    expect(mergePayloadRows(current, incoming)).toEqual([
      row(1, 'kept', 'new'),
      row(2, 'edited', 'mine', ['edited', 'theirs-now']),
      row(-5, 'draft', 'd', ['', '']),
      row(4, 'added', 'y'),
    ]);
  });

  it('a saved row that kept its temporary id takes the id the service gave it', () => {
    expect(mergePayloadRows([row(-9, 'made', 'v')], [row(12, 'made', 'v')])).toEqual([row(12, 'made', 'v')]);
  });
});

describe('settleCreatedRow', () => {
  const saved = row(7, 'user', 'Bob & Co');
  const draft = row(-3, 'user', 'Bob & Co', ['', '']);
  it.each<[string, EnvironmentRow[], number | undefined, EnvironmentRow[]]>([
    ['a new row is added at the end', [row(1, 'host', 'h')], undefined, [row(1, 'host', 'h'), saved]],
    ['the echo came first: the new row is not added again', [row(1, 'host', 'h'), saved], undefined, [row(1, 'host', 'h'), saved]],
    ['a draft takes the id in its place', [draft, row(1, 'host', 'h')], -3, [saved, row(1, 'host', 'h')]],
    ['the echo came first: the draft goes', [draft, row(1, 'host', 'h'), saved], -3, [row(1, 'host', 'h'), saved]],
  ])('%s', (_case, rows, placeholder, expected) => expect(settleCreatedRow(rows, saved, placeholder)).toEqual(expected));

  it('a draft the service gave no id keeps its own, now saved', () => {
    const kept = row(-3, 'user', 'Bob & Co');
    expect(settleCreatedRow([draft], kept, -3)).toEqual([kept]);
  });

  it('the echo arriving while a draft is saved, then the answer, leaves one row', () => {
    const echoed = mergePayloadRows([draft], [saved]);
    expect(settleCreatedRow(echoed, saved, -3)).toEqual([saved]);
  });
});

describe('applyDeferredChange', () => {
  const rows = [row(1, 'host', 'a'), row(2, 'token', '')];

  it('an update sets the value of the row of that id or name', () => {
    expect(applyDeferredChange(rows, { kind: 'update', envId: '2', name: 'token', value: 't' })[1]).toEqual(row(2, 'token', 't', ['token', '']));
  });

  it('a create of a new name appends a dirty row with a negative id; of a known name sets its value', () => {
    const created = applyDeferredChange(rows, { kind: 'create', name: ' region ', value: 'eu' }, 1000);
    expect(created[2]).toEqual(row(-1000, 'region', 'eu', ['', '']));
    expect(isDirtyRow(created[2]!)).toBe(true);
    expect(applyDeferredChange(rows, { kind: 'create', name: 'host', value: 'b' })[0]!.value).toBe('b');
    expect(applyDeferredChange(rows, { kind: 'create', name: '  ', value: 'b' })).toEqual(rows);
  });
});
