import { describe, expect, it } from 'vitest';
import { profileErrorText, profileLines } from './AccountMenu';
import { realtimeChipOf } from './realtimeChipModel';

describe('account profile', () => {
  it.each([
    [{ name: 'Sara', mobile: '0912' }, { name: 'Sara', mobile: '0912' }],
    [{ name: 'Sara' }, { name: 'Sara', mobile: null }],
    [{ mobile: '0912' }, { name: '0912', mobile: null }],
    [{}, { name: 'Account', mobile: null }],
  ])('%j shows %j', (profile, lines) => {
    expect(profileLines(profile)).toEqual(lines);
  });

  it('names the failure, or says it could not load', () => {
    expect(profileErrorText(new Error('Session ended'))).toBe('Session ended');
    expect(profileErrorText('nope')).toBe('Could not load profile');
  });
});

describe('realtime chip', () => {
  it.each([
    ['connected', 'live'],
    ['connecting', 'syncing'],
    ['disconnected', 'offline'],
    ['unavailable', 'offline'],
    ['idle', 'offline'],
    ['unconfigured', 'offline'],
    ['failed', 'broken'],
  ] as const)('%s is shown as %s', (status, tone) => {
    expect(realtimeChipOf(status).tone).toBe(tone);
    expect(realtimeChipOf(status).label).not.toBe('');
  });
});
