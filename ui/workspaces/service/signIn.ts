/**
 * The two sign-in steps (POST /login) and their lenient reply reader. Both
 * steps always resolve: a failed call becomes a failed `SignInResult`.
 */
import { failedReply, fieldErrorMessages, hasBody, isPlainObject } from './apiEnvelope';
import { saveMemberToken } from './memberSession';
import { serviceClient } from './serviceClient';

export interface SignInFieldErrors {
  mobile?: string;
  code?: string;
}

export interface SignInResult {
  status: boolean;
  message?: unknown;
  data?: Record<string, unknown>;
  errors?: unknown;
  fieldErrors?: SignInFieldErrors;
}

const TOKEN_KEYS = ['token', 'member_token', 'access_token'] as const;
const MOBILE_ERROR_KEYS = ['mobile', 'phone', 'cellphone'] as const;
const CODE_ERROR_KEYS = ['code', 'otp', 'verification_code'] as const;

function firstToken(record: Record<string, unknown>): string | undefined {
  for (const key of TOKEN_KEYS) {
    const value = record[key];
    if (typeof value === 'string' && value.trim()) return value.trim();
  }
  return undefined;
}

/** The member token of a reply: top-level keys first, then inside `data`. */
export function findToken(reply: unknown): string | undefined {
  if (!isPlainObject(reply)) return undefined;
  return firstToken(reply) ?? (isPlainObject(reply.data) ? firstToken(reply.data) : undefined);
}

function readFieldErrors(reply: Record<string, unknown>): SignInFieldErrors | undefined {
  const own = isPlainObject(reply.fieldErrors) ? reply.fieldErrors : {};
  let mobile = typeof own.mobile === 'string' ? own.mobile : undefined;
  let code = typeof own.code === 'string' ? own.code : undefined;
  const mobileMessages = fieldErrorMessages(reply.errors, MOBILE_ERROR_KEYS);
  if (mobileMessages.length > 0) mobile = mobileMessages.join('\n');
  const codeMessages = fieldErrorMessages(reply.errors, CODE_ERROR_KEYS);
  if (codeMessages.length > 0) code = codeMessages.join('\n');
  if (!mobile && !code) return undefined;
  return { mobile, code };
}

/** Normalises a reply body of POST /login. */
export function readSignInResult(reply: unknown): SignInResult {
  if (!isPlainObject(reply)) return { status: false, message: 'Unexpected response' };
  const status =
    typeof reply.success === 'boolean' ? reply.success : typeof reply.status === 'boolean' ? reply.status : false;
  const result: SignInResult = { status, message: reply.message };
  const token = findToken(reply);
  if (isPlainObject(reply.data)) result.data = token ? { ...reply.data, token } : { ...reply.data };
  else if (token) result.data = { token };
  if ('errors' in reply) result.errors = reply.errors;
  const fieldErrors = readFieldErrors(reply);
  if (fieldErrors) result.fieldErrors = fieldErrors;
  return result;
}

/** A failed call read from its reply body when it has one. */
export function signInFailure(error: unknown): SignInResult {
  const reply = failedReply(error);
  if (hasBody(reply)) return readSignInResult(reply.data);
  return { status: false, message: error instanceof Error ? error.message : 'Network error' };
}

/** The text shown for a failed step, with the step's own fallback. */
export function signInErrorText(result: SignInResult, fallback: string): string {
  const all = fieldErrorMessages(result.errors);
  if (all.length > 0) return all.join('\n').trim();
  const fields = [result.fieldErrors?.mobile, result.fieldErrors?.code].filter((text): text is string => !!text);
  if (fields.length > 0) return fields.join('\n').trim();
  if (result.message !== undefined && result.message !== null) return String(result.message).trim();
  return fallback.trim();
}

async function postLogin(body: Record<string, unknown>): Promise<{ result: SignInResult; raw: unknown }> {
  try {
    const reply = await serviceClient().post('/login', body);
    return { result: readSignInResult(reply.data), raw: reply.data };
  } catch (error) {
    return { result: signInFailure(error), raw: undefined };
  }
}

/** Step 1: asks the service to send a one-time code to the number. */
export async function sendSignInCode(mobile: string): Promise<SignInResult> {
  return (await postLogin({ mobile, step: 1 })).result;
}

export const NO_SESSION_MESSAGE = 'Sign-in failed: the service returned no session.';
export const SESSION_NOT_SAVED_MESSAGE = 'Could not save login session locally.';

/**
 * Step 2: checks the code and keeps the member token on the device. A
 * success without a token is a failure: nobody would be signed in.
 */
export async function verifySignInCode(mobile: string, code: string): Promise<SignInResult> {
  const { result, raw } = await postLogin({ mobile, step: 2, code });
  if (!result.status) return result;
  const fromData = result.data?.token;
  const token = typeof fromData === 'string' && fromData ? fromData : findToken(raw);
  if (!token) return { ...result, status: false, message: NO_SESSION_MESSAGE };
  if (!saveMemberToken(token)) return { ...result, status: false, message: SESSION_NOT_SAVED_MESSAGE };
  return result;
}
