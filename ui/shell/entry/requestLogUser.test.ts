import { describe, expect, it } from 'vitest';
import { requestLogUserFor } from './requestLogUser';

describe('requestLogUserFor', () => {
  it.each([
    ['no profile', null, { userId: null, userLabel: null }],
    ['a full profile', { name: 'Sara', mobile: '0912', email: 's@x.io' }, { userId: '0912', userLabel: 'Sara' }],
    ['only an email', { email: 's@x.io' }, { userId: 's@x.io', userLabel: 's@x.io' }],
    ['a name and an email', { name: 'Sara', email: 's@x.io' }, { userId: 's@x.io', userLabel: 'Sara' }],
    ['only a name', { name: 'Sara' }, { userId: null, userLabel: 'Sara' }],
    ['an empty profile', {}, { userId: null, userLabel: 'Member' }],
  ])('%s', (_case, profile, expected) => {
    expect(requestLogUserFor(profile)).toEqual(expected);
  });
});
