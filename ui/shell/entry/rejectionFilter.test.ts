import { describe, expect, it } from 'vitest';
import { isExpectedRejection } from './rejectionFilter';

class Canceled extends Error {
  override name = 'Canceled';
}

describe('isExpectedRejection', () => {
  it.each([
    ['the text Canceled', 'Canceled', true],
    ['an error reading Canceled', new Error('Canceled'), true],
    ['an error named Canceled', new Canceled('stopped'), true],
    ['a refused window destroy', 'plugin:window|destroy not allowed by ACL', true],
    ['a refused window call in an error', new Error('window.set_focusable not allowed by ACL'), true],
    ['a refusal of another kind', 'plugin:fs|read not allowed by ACL', false],
    ['a text that only contains Canceled', 'Request Canceled by user', false],
    ['an ordinary failure', new Error('Network down'), false],
    ['no reason', undefined, false],
  ])('%s → %s', (_case, reason, expected) => {
    expect(isExpectedRejection(reason)).toBe(expected);
  });
});
