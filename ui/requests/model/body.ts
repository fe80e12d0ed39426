import { parseJsonLenient } from '../../kit';
import { newLocalId } from './localId';
import { readBodyFields, writeBodyFields } from './rows';
import type { BodyField, BodyType, EditorRequest } from './types';
import { isBlank, isPlainObject, valueAsText } from './values';

const bodyTypeAliases: Readonly<Record<string, BodyType>> = {
  none: 'none',
  json: 'json',
  text: 'json',
  plain: 'json',
  raw: 'json',
  xml: 'json',
  multipart: 'multipart',
  multipartform: 'multipart',
  multipart_form: 'multipart',
  form_url_encoded: 'form_urlencoded',
  form_urlencoded: 'form_urlencoded',
  form_url_uncode: 'form_urlencoded',
  x_www_form_urlencoded: 'form_urlencoded',
  form: 'form_urlencoded',
};

/** The editor's body type for the service's `body_type`; unknown types edit as JSON. */
export function readBodyType(stored: unknown): BodyType {
  const normalized = valueAsText(stored).toLowerCase().replaceAll('-', '_');
  if (normalized === '') return 'none';
  return Object.hasOwn(bodyTypeAliases, normalized) ? bodyTypeAliases[normalized]! : 'json';
}

const storedBodyTypes: Readonly<Record<BodyType, string>> = {
  none: 'none',
  json: 'json',
  multipart: 'multipart_form',
  form_urlencoded: 'form_url_encoded',
};

/** The service's `body_type` for an editor body type. */
export function writeBodyType(bodyType: string): string {
  return Object.hasOwn(storedBodyTypes, bodyType) ? storedBodyTypes[bodyType as BodyType] : 'json';
}

export function isFormBodyType(bodyType: string): boolean {
  return bodyType === 'multipart' || bodyType === 'form_urlencoded';
}

/** The service's `body`: the edited JSON text, or the form fields as compact JSON. */
export function writeBody(request: Pick<EditorRequest, 'bodyType' | 'body' | 'bodyFields'>): string {
  if (request.bodyType === 'none') return '';
  if (request.bodyType === 'json') return request.body;
  return JSON.stringify(writeBodyFields(request.bodyFields));
}

/**
 * An object of the enabled fields with a key; a later field of the same key
 * wins. "{}" when the object cannot be written.
 */
export function bodyFieldsToJson(fields: readonly BodyField[], pretty: boolean): string {
  // No prototype, so a field named "__proto__" stays an ordinary member.
  const object: Record<string, string> = Object.create(null);
  for (const field of fields) {
    if (field.enabled && !isBlank(field.key)) object[field.key] = field.value;
  }
  try {
    return JSON.stringify(object, null, pretty ? 2 : undefined);
  } catch {
    return '{}';
  }
}

/** Body fields read from a JSON text: a row list, or one text field per member of an object. */
export function bodyFieldsFromJson(text: string): BodyField[] {
  if (isBlank(text)) return [];
  const parsed = parseJsonLenient(text);
  if (Array.isArray(parsed)) return readBodyFields(parsed);
  if (!isPlainObject(parsed)) return [];
  return Object.entries(parsed).map(([key, value]) => ({
    id: newLocalId(),
    key,
    value: valueAsText(value),
    enabled: true,
    fieldType: 'text',
    comment: '',
  }));
}

/** A body that is a JSON text of a JSON text (up to five levels) reads as the innermost text. */
function unwrapQuotedText(text: string): string {
  let current = text.trim();
  for (let level = 0; level < 5; level += 1) {
    if (!(current.length >= 2 && current.startsWith('"') && current.endsWith('"'))) break;
    let inner: unknown;
    try {
      inner = JSON.parse(current);
    } catch {
      break;
    }
    if (typeof inner !== 'string') break;
    current = inner;
  }
  return current;
}

function isKeyValueRowList(value: unknown): value is unknown[] {
  return (
    Array.isArray(value) &&
    value.length > 0 &&
    value.every((element) => isPlainObject(element) && 'key' in element && 'value' in element)
  );
}

type ReadBody = Pick<EditorRequest, 'body' | 'bodyFields'>;

const emptyBody = (): ReadBody => ({ body: '', bodyFields: [] });

function fieldsAsJsonBody(fields: BodyField[]): ReadBody {
  return { body: bodyFieldsToJson(fields, true), bodyFields: fields };
}

function readTextBody(text: string, bodyType: BodyType): ReadBody {
  const unwrapped = unwrapQuotedText(text);
  if (unwrapped.trim() === '') return emptyBody();
  const parsed = parseJsonLenient(unwrapped);
  if (bodyType === 'json') {
    if (isKeyValueRowList(parsed)) return fieldsAsJsonBody(readBodyFields(parsed));
    return { body: unwrapped, bodyFields: bodyFieldsFromJson(unwrapped) };
  }
  return Array.isArray(parsed) ? { body: '', bodyFields: readBodyFields(parsed) } : emptyBody();
}

function readParsedBody(value: object, bodyType: BodyType): ReadBody {
  if (bodyType !== 'json') return { body: '', bodyFields: readBodyFields(value) };
  if (Array.isArray(value)) {
    const fields = readBodyFields(value);
    if (fields.length > 0) return fieldsAsJsonBody(fields);
  }
  const body = JSON.stringify(value, null, 2);
  return { body, bodyFields: bodyFieldsFromJson(body) };
}

/**
 * The editor's body text and fields from the service's stored `body`.
 * `storedType` is the record's own `body_type`: a text stored under "json",
 * the type this app writes, is this app's own JSON text and reads back
 * exactly as saved, even when it looks like an older shape (a JSON string,
 * a list of key/value rows). Those older shapes are read only under the
 * other types that edit as JSON, and from values that are no text at all.
 */
export function readBody(stored: unknown, bodyType: BodyType, storedType?: unknown): ReadBody {
  if (bodyType === 'none' || stored === null || stored === undefined) return emptyBody();
  if (typeof stored === 'string') {
    if (storedType === storedBodyTypes.json) return { body: stored, bodyFields: bodyFieldsFromJson(stored) };
    return readTextBody(stored, bodyType);
  }
  if (typeof stored === 'object') return readParsedBody(stored, bodyType);
  return emptyBody();
}
