import { describe, expect, it } from 'vitest';
import { DISABLED_ENVIRONMENTS_KEY, isVariableEnabled, readDisabledEnvironments, setVariableEnabled } from './disabledEnvironments';

const storageWith = (text: string | null) => ({ getItem: (key: string) => (key === DISABLED_ENVIRONMENTS_KEY ? text : null) });

describe('device-local enabled state', () => {
  it.each([
    ['absent', null],
    ['not JSON', '{oops'],
    ['not an object', '[1,2]'],
  ])('%s storage means all enabled', (_case, text) => {
    expect(readDisabledEnvironments(storageWith(text))).toEqual({});
  });

  it('switches a variable per workspace and project, ids compared as numbers, without duplicates', () => {
    let state = readDisabledEnvironments(storageWith('{"1":{"7":["3"]}}'));
    expect(isVariableEnabled(state, 1, '7', 3)).toBe(false);
    expect(isVariableEnabled(state, 2, 7, 3)).toBe(true);
    state = setVariableEnabled(state, 1, 7, '4', false);
    expect(setVariableEnabled(state, 1, 7, 4, false)).toBe(state);
    expect(state).toEqual({ '1': { '7': [3, 4] } });
    state = setVariableEnabled(state, '1', 7, 3, true);
    expect(state).toEqual({ '1': { '7': [4] } });
  });
});
