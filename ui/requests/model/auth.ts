import { parseJsonLenient } from '../../kit';
import { readKeyValueRows } from './rows';
import type { AuthType, EditorRequest, KeyValueRow } from './types';
import { isBlank, isPlainObject, textMember } from './values';

export const defaultApiKeyHeader = 'X-API-Key';

type AuthFields = Pick<
  EditorRequest,
  'authType' | 'authToken' | 'authUsername' | 'authPassword' | 'authApiKeyName' | 'authApiKey'
>;

const authTypeAliases: Readonly<Record<string, AuthType>> = {
  bearer: 'bearer',
  bearer_token: 'bearer',
  basic: 'basic',
  basic_auth: 'basic',
  api_key: 'apikey',
  apikey: 'apikey',
  none: 'none',
  no_auth: 'none',
  noauth: 'none',
};

function lookupAuthType(text: unknown): AuthType {
  if (typeof text !== 'string') return 'none';
  const key = text.trim().toLowerCase();
  return Object.hasOwn(authTypeAliases, key) ? authTypeAliases[key]! : 'none';
}

/** The header that carries an API key: the trimmed name, else "X-API-Key". */
export function apiKeyHeaderName(name: string | undefined): string {
  const trimmed = (name ?? '').trim();
  return trimmed === '' ? defaultApiKeyHeader : trimmed;
}

/** The service's `auth_type`, `auth` (compact JSON text) and `auth_send` of a request. */
export function writeAuth(request: AuthFields): { auth_type: string; auth: string; auth_send: string } {
  switch (request.authType) {
    case 'bearer':
      return { auth_type: 'bearer_token', auth: JSON.stringify({ token: request.authToken ?? '' }), auth_send: 'header' };
    case 'basic':
      return {
        auth_type: 'basic_auth',
        auth: JSON.stringify({ username: request.authUsername ?? '', password: request.authPassword ?? '' }),
        auth_send: 'header',
      };
    case 'apikey':
      return {
        auth_type: 'api_key',
        auth: JSON.stringify({ key: (request.authApiKeyName ?? '').trim(), value: request.authApiKey ?? '' }),
        auth_send: 'header',
      };
    case 'none':
      return { auth_type: '', auth: '', auth_send: '' };
  }
}

// ---- Reading: the service's own shapes and common collection shapes. ----

interface AuthSource {
  /** A text `auth` that is not JSON: the token itself. */
  plainText?: string;
  rows: KeyValueRow[];
  object?: Record<string, unknown>;
}

function authSource(auth: unknown): AuthSource {
  let value = auth;
  let plainText: string | undefined;
  if (typeof auth === 'string' && auth.trim() !== '') {
    const parsed = parseJsonLenient(auth);
    if (parsed === null) plainText = auth;
    else value = parsed;
  }
  let list: unknown = value;
  if (typeof value === 'string') list = parseJsonLenient(value);
  return {
    ...(plainText === undefined ? {} : { plainText }),
    rows: Array.isArray(list) ? readKeyValueRows(list) : [],
    ...(isPlainObject(value) ? { object: value } : {}),
  };
}

function rowValue(rows: readonly KeyValueRow[], keys: readonly string[]): string | undefined {
  return rows.find((row) => keys.includes(row.key.trim().toLowerCase()))?.value;
}

function exactRowValue(rows: readonly KeyValueRow[], key: string): string | undefined {
  return rows.find((row) => row.key === key)?.value;
}

const tokenKeys = ['token', 'bearer', 'access_token'];

function bearerListToken(list: unknown[]): string | undefined {
  const candidates = readKeyValueRows(list).filter((row) => row.enabled && !isBlank(row.value));
  const keyed = candidates.find((row) => tokenKeys.includes(row.key.trim().toLowerCase()));
  return (keyed ?? candidates[0])?.value;
}

function bearerObjectToken(bearer: Record<string, unknown>): string | undefined {
  if (bearer.key === 'token' && typeof bearer.value === 'string') return bearer.value;
  return textMember(bearer, 'token') ?? textMember(bearer, 'value');
}

function readToken(source: AuthSource, authType: AuthType): string {
  let token = source.plainText?.trim() ?? '';
  const rowToken = rowValue(source.rows, tokenKeys);
  if (rowToken !== undefined && rowToken !== '') token = rowToken;
  const object = source.object;
  if (!object) return token;
  const objectToken = textMember(object, 'token');
  if (objectToken !== undefined) return objectToken;
  const objectValue = textMember(object, 'value');
  if (objectValue !== undefined && token === '' && authType === 'bearer') return objectValue;
  const bearer = object.bearer;
  if (Array.isArray(bearer)) return bearerListToken(bearer) ?? token;
  if (isPlainObject(bearer)) return bearerObjectToken(bearer) ?? token;
  return token;
}

function readBasic(source: AuthSource): { username?: string; password?: string } {
  const object = source.object ?? {};
  let username = rowValue(source.rows, ['username', 'user']) ?? textMember(object, 'username');
  let password = rowValue(source.rows, ['password', 'pass']) ?? textMember(object, 'password');
  const basic = object.basic;
  if (Array.isArray(basic)) {
    const rows = readKeyValueRows(basic);
    username = exactRowValue(rows, 'username') ?? username;
    password = exactRowValue(rows, 'password') ?? password;
  } else if (isPlainObject(basic)) {
    username = textMember(basic, 'username') ?? username;
    password = textMember(basic, 'password') ?? password;
  }
  return { ...(username === undefined ? {} : { username }), ...(password === undefined ? {} : { password }) };
}

function nonBlankText(record: Record<string, unknown>, name: string): string | undefined {
  const text = textMember(record, name);
  return text === undefined || text.trim() === '' ? undefined : text;
}

function readApiKey(source: AuthSource): { name?: string; value?: string } {
  const object = source.object ?? {};
  let value = nonBlankText(object, 'value');
  let name = nonBlankText(object, 'key')?.trim();
  name = rowValue(source.rows, ['key', 'name', 'header'])?.trim() ?? name;
  value = rowValue(source.rows, ['value', 'token', 'api_key']) ?? value;
  const apikey = object.apikey;
  if (Array.isArray(apikey)) {
    value = exactRowValue(readKeyValueRows(apikey), 'value') ?? value;
  } else if (isPlainObject(apikey)) {
    value = textMember(apikey, 'value') ?? value;
    name = nonBlankText(apikey, 'key')?.trim() ?? name;
  }
  return { ...(name === undefined ? {} : { name }), ...(value === undefined ? {} : { value }) };
}

function listHasValueRow(list: unknown[]): boolean {
  return list.some((element) => isPlainObject(element) && !isBlank(textMember(element, 'value')));
}

const ignoredTypeHintMembers = new Set(['type', 'disabled', 'isDisabled']);

function objectHasContent(record: Record<string, unknown>): boolean {
  return Object.entries(record).some(([name, member]) => {
    if (Array.isArray(member)) return listHasValueRow(member);
    return !ignoredTypeHintMembers.has(name) && typeof member === 'string' && member.trim() !== '';
  });
}

const sectionTypes = [
  ['bearer', 'bearer'],
  ['basic', 'basic'],
  ['apikey', 'apikey'],
] as const satisfies ReadonlyArray<readonly [string, AuthType]>;

function inferAuthType(
  object: Record<string, unknown>,
  token: string,
  basic: { username?: string; password?: string },
  apiKey: { value?: string },
): AuthType {
  if (!isBlank(token)) return 'bearer';
  if (!isBlank(basic.username) || !isBlank(basic.password)) return 'basic';
  if (!isBlank(apiKey.value)) return 'apikey';
  for (const [member, type] of sectionTypes) {
    const section = object[member];
    if (Array.isArray(section) && listHasValueRow(section)) return type;
  }
  for (const [member, type] of sectionTypes) {
    const section = object[member];
    if (isPlainObject(section) && objectHasContent(section)) return type;
  }
  return 'none';
}

/** The editor's authorisation fields from the service's `auth_type` and `auth`. */
export function readAuth(storedType: unknown, storedAuth: unknown): AuthFields {
  const source = authSource(storedAuth);
  const object = source.object ?? {};
  let authType = lookupAuthType(storedType);
  if (authType === 'none') authType = lookupAuthType(object.type);
  const token = readToken(source, authType);
  const basic = readBasic(source);
  const apiKey = readApiKey(source);
  if (authType === 'none') authType = inferAuthType(object, token, basic, apiKey);
  if (authType === 'none') return { authType: 'none', authToken: '' };
  // A default key name without a value is what a fresh request holds: no name at all.
  const keepName = apiKey.name !== undefined && !(isBlank(apiKey.value) && apiKey.name === defaultApiKeyHeader);
  return {
    authType,
    authToken: token,
    ...(basic.username === undefined ? {} : { authUsername: basic.username }),
    ...(basic.password === undefined ? {} : { authPassword: basic.password }),
    ...(keepName ? { authApiKeyName: apiKey.name } : {}),
    ...(apiKey.value === undefined ? {} : { authApiKey: apiKey.value }),
  };
}
