import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startVorqService, type VorqService } from '../../../../tests/vorq-service/server.mjs';
import * as session from '../memberSession';
import { createServiceClient, setServiceClient } from '../serviceClient';
import { useSessionExpiredStore } from '../sessionExpiredStore';
import * as signIn from '../signIn';
import { readSignInResult, signInErrorText } from '../signIn';

describe('readSignInResult', () => {
  it.each([
    ['success false beats status true', { success: false, status: true }, false],
    ['status used without success', { status: true }, true],
    ['neither', { message: 'x' }, false],
  ])('%s', (_name, reply, status) => {
    expect(readSignInResult(reply).status).toBe(status);
  });

  it('finds the token under data as access_token, trimmed', () => {
    expect(readSignInResult({ success: true, data: { access_token: ' t1 ', is_new: true } }).data).toEqual({
      access_token: ' t1 ',
      is_new: true,
      token: 't1',
    });
    expect(readSignInResult({ status: true, member_token: 'm', data: [1] }).data).toEqual({ token: 'm' });
  });

  it('reads field errors from the alternate keys and ignores blanks', () => {
    const result = readSignInResult({
      status: false,
      fieldErrors: { mobile: 'own', code: 'own code' },
      errors: { phone: ['Too short', ' '], otp: 'Wrong', other: 'x' },
    });
    expect(result.fieldErrors).toEqual({ mobile: 'Too short', code: 'Wrong' });
    expect(readSignInResult({ status: false, errors: { other: 'x' } }).fieldErrors).toBeUndefined();
  });

  it('reads a reply that is not an object as unexpected', () => {
    expect(readSignInResult('<html>')).toEqual({ status: false, message: 'Unexpected response' });
  });

  it.each([
    ['all error messages first', { status: false, errors: { a: ['one'], b: 'two' }, message: 'm' }, 'one\ntwo'],
    ['then field errors', { status: false, fieldErrors: { code: 'bad code' }, message: 'm' }, 'bad code'],
    ['then the message', { status: false, message: ' m ' }, 'm'],
    ['then the fallback', { status: false, message: null }, 'Fallback'],
  ])('error text: %s', (_name, result, text) => {
    expect(signInErrorText(result, 'Fallback')).toBe(text);
  });
});

describe('sign-in calls against the stand-in service', () => {
  let service: VorqService;

  beforeAll(async () => {
    service = await startVorqService({ log: () => {}, signInCode: '246810' });
    setServiceClient(createServiceClient(service.apiBaseUrl));
  });
  afterAll(async () => {
    setServiceClient(null);
    await service.close();
  });
  beforeEach(() => {
    localStorage.clear();
    session.resetSessionExpiry();
    service.clearRules();
  });

  it('sends the code, verifies it and keeps the token', async () => {
    expect(await signIn.sendSignInCode('09120000020')).toMatchObject({ status: true });
    const result = await signIn.verifySignInCode('09120000020', '246810');
    expect(result).toMatchObject({ status: true, data: { is_new: true } });
    expect(session.readMemberToken()).toBe(result.data?.token);
  });

  it('shows the field error of a wrong code and stores nothing', async () => {
    await signIn.sendSignInCode('09120000021');
    const result = await signIn.verifySignInCode('09120000021', '000000');
    expect(result.status).toBe(false);
    expect(result.fieldErrors?.code).toBe('The code is invalid or has expired.');
    expect(session.readMemberToken()).toBeNull();
  });

  it('treats a success without a token as a failure', async () => {
    service.addRule({ path: '^/login$', status: 200, body: { status: true, message: 'Welcome', data: {} }, times: 1 });
    const result = await signIn.verifySignInCode('09120000022', '246810');
    expect(result).toMatchObject({ status: false, message: 'Sign-in failed: the service returned no session.' });
    expect(session.hasMemberSession()).toBe(false);
  });

  it('reads a 401 answer to a step without opening the session-expired notice', async () => {
    service.addRule({ path: '^/login$', status: 401, body: { status: false, message: 'Blocked number' }, times: 1 });
    const result = await signIn.sendSignInCode('09120000023');
    expect(signIn.signInErrorText(result, 'x')).toBe('Blocked number');
    expect(useSessionExpiredStore.getState().isOpen).toBe(false);
  });

  it('answers "Network error" style failures without a reply', async () => {
    service.addRule({ path: '^/login$', drop: true, times: 1 });
    const result = await signIn.sendSignInCode('09120000024');
    expect(result.status).toBe(false);
    expect(typeof result.message).toBe('string');
  });
});
