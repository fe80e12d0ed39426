type Json = Record<string, unknown>;

function isPlainObject(value: unknown): value is Json {
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return false;
  const proto: unknown = Object.getPrototypeOf(value);
  return proto === Object.prototype || proto === null;
}

function isNonBlankText(value: unknown): value is string {
  return typeof value === 'string' && value.trim() !== '';
}

/**
 * The bearer token an authorisation object carries: the first enabled entry
 * keyed "token" with a non-blank value, else the first enabled entry with a
 * non-blank value; trimmed. Undefined when nothing qualifies.
 */
export function bearerTokenOf(auth: unknown): string | undefined {
  if (!isPlainObject(auth) || !Array.isArray(auth.bearer) || auth.bearer.length === 0) return undefined;
  const entries = auth.bearer.filter(
    (entry): entry is Json => isPlainObject(entry) && entry.disabled !== true && isNonBlankText(entry.value),
  );
  const keyed = entries.find((entry) => typeof entry.key === 'string' && entry.key.trim().toLowerCase() === 'token');
  const chosen = keyed ?? entries[0];
  return chosen ? (chosen.value as string).trim() : undefined;
}

function bearerAuth(token: string, base: Json = { type: 'bearer' }): Json {
  return { ...base, bearer: [{ key: 'token', value: token, type: 'string' }] };
}

function fallbackTokenOf(variables: unknown): string | undefined {
  if (!Array.isArray(variables)) return undefined;
  const hasToken = variables.some(
    (variable) => isPlainObject(variable) && typeof variable.key === 'string' && variable.key.trim() === 'token',
  );
  return hasToken ? '{{token}}' : undefined;
}

/**
 * The token requests under this authorisation inherit. A collection or
 * folder with another kind of authorisation (noauth, basic, API key) keeps
 * it for its requests: no token is written into them.
 */
function inheritedToken(auth: Json | undefined, fallback: string | undefined): string | undefined {
  if (auth !== undefined && auth.type !== 'bearer') return undefined;
  return bearerTokenOf(auth) ?? fallback;
}

function fillRequestAuth(request: Json, token: string): void {
  const own = request.auth;
  // `"auth": null` means the same as no auth at all.
  if (own === undefined || own === null) {
    request.auth = bearerAuth(token);
  } else if (isPlainObject(own) && own.type === 'bearer' && bearerTokenOf(own) === undefined) {
    request.auth = bearerAuth(token, own);
  }
}

function walkItems(items: unknown[], inherited: Json | undefined, fallback: string | undefined): void {
  for (const item of items) {
    if (!isPlainObject(item)) continue;
    const auth = isPlainObject(item.auth) ? item.auth : inherited;
    const token = inheritedToken(auth, fallback);
    if (token !== undefined && isPlainObject(item.request)) fillRequestAuth(item.request, token);
    if (Array.isArray(item.item)) walkItems(item.item, auth, fallback);
  }
}

/**
 * Writes the bearer token that requests inherit into the requests
 * themselves, since the service does not resolve inherited authorisation.
 * Everything else passes through untouched; the request objects of the
 * freshly parsed document are changed in place.
 */
export function prepareCollectionForImport(collection: unknown): unknown {
  if (!isPlainObject(collection)) return collection;
  // Spread keeps an own "__proto__" member as data, as JSON.parse made it.
  const copy: Json = { ...collection };
  if (Array.isArray(copy.item)) {
    walkItems(copy.item, isPlainObject(copy.auth) ? copy.auth : undefined, fallbackTokenOf(copy.variable));
  }
  return copy;
}
