import { describe, expect, it } from 'vitest';
import type { AppVersionEntry } from '../workspaces';
import { evaluateVersionList, latestVersionText } from './versionDecision';
import { compareVersions, isNewerVersion, pickLatestAppVersion } from './versionOrder';

const entry = (version: string, extra: Partial<AppVersionEntry> = {}): AppVersionEntry => ({ version, ...extra });

describe('isNewerVersion', () => {
  it.each([
    ['1.0.10', '1.0.9', true],
    ['1.0.9', '1.0.10', false],
    ['10.0', '2.0', true],
    ['1.0.3', '1.0.3', false],
    ['v1.0.2', '1.0.3', false],
    ['V1.0.4', '1.0.3', true],
    ['1.0.4', 'v1.0.3', true],
    ['1.0.3-beta', '1.0.3', false],
    ['1.0.3', '1.0.3-beta', true],
    ['1.0.3 ', '1.0.3', false],
    [' 1.0.4', '1.0.3', true],
    ['1.0.3-RC1', '1.0.3-rc1', false],
    ['1.0.3-rc10', '1.0.3-rc9', true],
    ['1.0.3-rc2', '1.0.3-beta', true],
    ['1.0', '1.0.0', false],
    ['1.0.0.1', '1.0', true],
    ['1.0.010', '1.0.9', true],
    ['', '1.0.0', false],
    ['   ', null, false],
    ['0.0.1', null, true],
    ['0.0.1', '  ', true],
    ['version', '1.0.0', false],
  ])('%j over %j: %s', (listed, installed, newer) => {
    expect(isNewerVersion(listed, installed)).toBe(newer);
  });

  // The same table as the desktop updater's own order, so the two never disagree.
  it.each([
    ['1.0.10', '1.0.9', 1],
    ['1.0.3', '1.0.3', 0],
    ['v1.0.2', '1.0.3', -1],
    ['V1.0.4', '1.0.3', 1],
    ['v', '0', 0],
    ['vv1.0.4', '1.0.3', -1],
    [' 1.0.3 ', '1.0.3', 0],
    ['\t1.0.4\n', '1.0.3', 1],
    ['1.0', '1.0.0', 0],
    ['1', '1.0.1', -1],
    ['2', '1.99.99', 1],
    ['1.0.3-beta', '1.0.3', -1],
    ['1.0.4-beta', '1.0.3', 1],
    ['1.0.3-Beta', '1.0.3-beta', 0],
    ['1.0.3-beta.10', '1.0.3-beta.9', 1],
    ['1.0.3-beta2', '1.0.3-beta10', -1],
    ['1.0.3-alpha', '1.0.3-beta', -1],
    ['1.0.3-rc', '1.0.3-rc.1', -1],
    ['1.0.3-rc.01', '1.0.3-rc.1', 0],
    ['01.002.3', '1.2.3', 0],
    ['99999999999999999999.0', '99999999999999999998.9', 1],
    ['1.0.3x', '1.0.3', 0],
    ['', '0.0.0', 0],
  ])('compareVersions(%j, %j) is %i', (a, b, order) => {
    expect(Math.sign(compareVersions(a, b))).toBe(order);
    expect(Math.sign(compareVersions(b, a))).toBe(-order || 0);
  });

  it('orders both ways consistently', () => {
    const versions = ['1.0.3-alpha', '1.0.3-beta', '1.0.3-rc1', '1.0.3', '1.0.4', '1.0.10', '2.0.0-rc1', '2.0.0'];
    for (let i = 0; i < versions.length; i++) {
      for (let j = 0; j < versions.length; j++) {
        expect(Math.sign(compareVersions(versions[i]!, versions[j]!)), `${versions[i]} vs ${versions[j]}`).toBe(Math.sign(i - j));
      }
    }
  });
});

describe('pickLatestAppVersion', () => {
  it.each<[string, AppVersionEntry[], AppVersionEntry | null]>([
    ['none from an empty list', [], null],
    ['the highest without a "latest"', [entry('1.0.9'), entry('1.0.10'), entry('1.0.2')], entry('1.0.10')],
    ['"latest" over a higher version', [entry('2.0.0'), entry('1.0.5', { status: 'latest' })], entry('1.0.5', { status: 'latest' })],
    [
      'the first of two "latest"',
      [entry('1.0.1', { status: 'latest' }), entry('1.0.2', { status: 'latest' })],
      entry('1.0.1', { status: 'latest' }),
    ],
    ['a capital L is no mark', [entry('1.0.1', { status: 'Latest' }), entry('1.0.2')], entry('1.0.2')],
    ['the earlier of equal versions', [entry('1.0.4', { description: 'first' }), entry('v1.0.4', { description: 'second' })], entry('1.0.4', { description: 'first' })],
  ])('%s', (_, list, picked) => {
    expect(pickLatestAppVersion(list)).toEqual(picked);
  });

  it('leaves the list in its order', () => {
    const list = [entry('1.0.1'), entry('1.0.3'), entry('1.0.2')];
    pickLatestAppVersion(list);
    expect(list.map((item) => item.version)).toEqual(['1.0.1', '1.0.3', '1.0.2']);
  });

  it('fails on entries without a text version, so a check reports it', () => {
    expect(() => pickLatestAppVersion([entry('1.0.1'), { version: 7 } as unknown as AppVersionEntry])).toThrow();
  });
});

describe('evaluateVersionList', () => {
  const newer = entry('1.0.4');
  it.each<[string, AppVersionEntry[], { silent?: boolean; force?: boolean }, string | null, string | null, unknown]>([
    ['silent, empty list', [], { silent: true }, '1.0.3', null, { kind: 'quiet' }],
    ['manual, empty list', [], {}, '1.0.3', null, { kind: 'latest' }],
    ['silent, no version', [entry('')], { silent: true }, '1.0.3', null, { kind: 'quiet' }],
    ['manual, no version', [entry('')], {}, '1.0.3', null, { kind: 'latest' }],
    ['silent, not newer', [entry('1.0.3')], { silent: true }, '1.0.3', null, { kind: 'not-newer', version: '1.0.3', showToast: false }],
    ['manual, not newer', [entry('1.0.3')], { force: true }, '1.0.3', null, { kind: 'not-newer', version: '1.0.3', showToast: true }],
    ['blank version is remembered as it is', [entry('  ')], {}, '1.0.3', null, { kind: 'not-newer', version: '  ', showToast: true }],
    ['silent, newer and already known', [newer], { silent: true }, '1.0.3', '1.0.4', { kind: 'quiet' }],
    ['silent, newer and another known', [newer], { silent: true }, '1.0.3', '1.0.2', { kind: 'offer', entry: newer }],
    ['silent, newer and nothing known', [newer], { silent: true }, '1.0.3', null, { kind: 'offer', entry: newer }],
    ['manual, newer and already known', [newer], { force: true }, '1.0.3', '1.0.4', { kind: 'offer', entry: newer }],
    ['no installed version: anything is newer', [entry('0.0.1')], { silent: true }, null, null, { kind: 'offer', entry: entry('0.0.1') }],
  ])('%s', (_, list, flags, currentVersion, knownVersion, decision) => {
    expect(evaluateVersionList(list, flags, { currentVersion, knownVersion })).toEqual(decision);
  });

  it.each([
    ['1.0.3', "You're on the latest version (v1.0.3)."],
    [null, "You're on the latest version."],
    ['', "You're on the latest version."],
  ])('the latest-version toast for %j', (version, text) => {
    expect(latestVersionText(version)).toBe(text);
  });
});
