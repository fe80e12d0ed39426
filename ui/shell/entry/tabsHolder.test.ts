import { describe, expect, it } from 'vitest';
import { decideTabsHolder, type ProfileMember, type TabsHolder } from './tabsHolder';

const A = '09120000001';
const B = '09120000002';

describe('decideTabsHolder', () => {
  it.each<[string, TabsHolder, string | null, ProfileMember, { holder: TabsHolder; ready: boolean; forget: boolean }]>([
    ['the first session adopts what is in memory', { token: null, member: null }, 't1', undefined, { holder: { token: 't1', member: null }, ready: true, forget: false }],
    ['the same session learns its member', { token: 't1', member: null }, 't1', A, { holder: { token: 't1', member: A }, ready: true, forget: false }],
    ['the same session keeps its member', { token: 't1', member: A }, 't1', undefined, { holder: { token: 't1', member: A }, ready: true, forget: false }],
    ['a new session waits for its member', { token: 't1', member: A }, 't2', undefined, { holder: { token: 't1', member: A }, ready: false, forget: false }],
    ['a new session of the same member keeps the tabs', { token: 't1', member: A }, 't2', A, { holder: { token: 't2', member: A }, ready: false, forget: false }],
    ['a new session of another member drops them', { token: 't1', member: A }, 't2', B, { holder: { token: 't2', member: B }, ready: false, forget: true }],
    ['a new session whose profile failed drops them', { token: 't1', member: A }, 't2', null, { holder: { token: 't2', member: null }, ready: false, forget: true }],
    ['an old session whose member was never known drops them', { token: 't1', member: null }, 't2', A, { holder: { token: 't2', member: A }, ready: false, forget: true }],
    ['no session changes nothing', { token: 't1', member: A }, null, undefined, { holder: { token: 't1', member: A }, ready: true, forget: false }],
  ])('%s', (_case, holder, token, member, expected) => {
    expect(decideTabsHolder(holder, token, member)).toEqual(expected);
  });

  it('shows the page once a new session has been settled', () => {
    const settled = decideTabsHolder({ token: 't1', member: A }, 't2', B).holder;
    expect(decideTabsHolder(settled, 't2', B)).toMatchObject({ ready: true, forget: false });
  });
});
