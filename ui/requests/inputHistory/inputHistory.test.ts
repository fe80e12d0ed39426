import { describe, expect, it } from 'vitest';
import {
  currentInputEntry,
  InputHistoryStore,
  newInputHistory,
  openInputHistory,
  recordInputChange,
  stepInputHistory,
} from './inputHistory';

const values = (history: { entries: { value: string }[] }) => history.entries.map((entry) => entry.value);

describe('InputHistoryStore', () => {
  it('stores copies and drops by prefix only', () => {
    const store = new InputHistoryStore();
    const history = newInputHistory('a');
    store.set('tab:1:url', history);
    store.set('tab:1:header:x', newInputHistory('b'));
    store.set('tab:12:url', newInputHistory('c'));
    history.entries.push({ value: 'changed', cursor: 0 });
    expect(values(store.get('tab:1:url')!)).toEqual(['a']);
    store.drop('tab:1:');
    expect(store.get('tab:1:url')).toBeUndefined();
    expect(store.get('tab:1:header:x')).toBeUndefined();
    expect(values(store.get('tab:12:url')!)).toEqual(['c']);
  });
});

describe('input history steps', () => {
  it('merges quick changes into one step and keeps paused ones apart', () => {
    let history = newInputHistory('');
    history = recordInputChange(history, 'a', 1, true, 1000);
    history = recordInputChange(history, 'ab', 2, true, 1100);
    history = recordInputChange(history, 'abc', 3, true, 1200);
    expect(values(history)).toEqual(['', 'abc']);
    history = recordInputChange(history, 'abcd', 4, true, 1800);
    expect(values(history)).toEqual(['', 'abc', 'abcd']);
    history = recordInputChange(history, 'abcd}}', 5, false, 1850);
    expect(values(history)).toEqual(['', 'abc', 'abcd', 'abcd}}']);
  });

  it('drops redo entries on a new change and stops at both ends', () => {
    let history = newInputHistory('x');
    history = recordInputChange(history, 'xy', 2, false, 10);
    const back = stepInputHistory(history, -1)!;
    expect(currentInputEntry(back)).toEqual({ value: 'x', cursor: 1 });
    expect(stepInputHistory(back, -1)).toBeUndefined();
    expect(stepInputHistory(history, 1)).toBeUndefined();
    expect(values(recordInputChange(back, 'xz', 2, false, 20))).toEqual(['x', 'xz']);
  });

  it.each([
    ['no stored history', undefined, 'v', ['v'], 0],
    ['the value is an earlier entry', ['a', 'v', 'b', 'v', 'c'], 'v', ['a', 'v', 'b', 'v', 'c'], 3],
    ['the value is new', ['a', 'b'], 'z', ['a', 'b', 'z'], 2],
  ])('opens with %s', (_case, stored, value, expected, index) => {
    const store = new InputHistoryStore();
    if (stored) store.set('k', { entries: stored.map((v) => ({ value: v, cursor: 0 })), index: 0, lastTs: 5 });
    const history = openInputHistory('k', value, store);
    expect(values(history)).toEqual(expected);
    expect(history.index).toBe(index);
  });
});
