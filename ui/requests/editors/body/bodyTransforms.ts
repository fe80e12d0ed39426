import { parseJsonc, stripJsonComments } from '../../../kit';
import { bodyFieldsFromJson, bodyFieldsToJson, isFormBodyType } from '../../model/body';
import { newBodyField } from '../../model/records';
import type { BodyField, BodyType, EditorRequest } from '../../model/types';

export const bodyTypeOptions: ReadonlyArray<{ value: BodyType; label: string }> = [
  { value: 'none', label: 'none' },
  { value: 'json', label: 'JSON' },
  { value: 'multipart', label: 'multipart/form-data' },
  { value: 'form_urlencoded', label: 'x-www-form-urlencoded' },
];

type BodyPart = Pick<EditorRequest, 'id' | 'bodyType' | 'body' | 'bodyFields'>;
export type BodyPatch = Partial<Pick<EditorRequest, 'bodyType' | 'body' | 'bodyFields'>>;

const fieldsSignature = (fields: readonly BodyField[]) =>
  JSON.stringify(fields.map((field) => [field.key, field.value, field.enabled, field.fieldType, field.comment ?? '']));

/**
 * The JSON text a request had when it was switched to a form type, kept in
 * memory beside the tab: switching back without editing the fields gives the
 * text back as it was (numbers, nesting and comments kept).
 */
export class BodyJsonMemory {
  private readonly kept = new Map<string, { json: string; signature: string }>();

  keep(requestId: string, json: string, fields: readonly BodyField[]): void {
    this.kept.set(requestId, { json, signature: fieldsSignature(fields) });
  }

  /** The kept text when the fields are still those it was kept with; forgotten either way. */
  take(requestId: string, fields: readonly BodyField[]): string | undefined {
    const entry = this.kept.get(requestId);
    this.kept.delete(requestId);
    return entry && entry.signature === fieldsSignature(fields) ? entry.json : undefined;
  }
}

/** The page's one memory. */
export const bodyJsonMemory = new BodyJsonMemory();

const oneEmptyField = () => [newBodyField()];

/**
 * The type a request in "none" left behind: switching to "none" changes only
 * the type, so a JSON text still there means JSON was last; else fields
 * still there mean a form type was; else the request never had a body.
 */
function typeBeforeNone(request: BodyPart): 'json' | 'form' | null {
  if (request.body.trim() !== '') return 'json';
  return request.bodyFields.length > 0 ? 'form' : null;
}

/**
 * The patch of choosing another body type. "None" only hides the body, so a
 * road through it ends as the direct switch from the type used before it:
 * the JSON text typed comes back by every road back to JSON while the fields
 * made from it are unedited.
 */
export function switchBodyType(request: BodyPart, next: BodyType, memory: BodyJsonMemory = bodyJsonMemory): BodyPatch {
  const current = request.bodyType;
  if (next === current) return {};
  if (next === 'none') return { bodyType: 'none' };

  const from = current === 'none' ? typeBeforeNone(request) : isFormBodyType(current) ? 'form' : 'json';
  if (from === null) return next === 'json' ? { bodyType: 'json', body: '{}' } : { bodyType: next, bodyFields: oneEmptyField() };

  if (from === 'json') {
    if (next === 'json') return { bodyType: 'json' };
    const fromJson = bodyFieldsFromJson(request.body);
    const fields = fromJson.length > 0 ? fromJson : oneEmptyField();
    memory.keep(request.id, request.body, fields);
    return { bodyType: next, bodyFields: fields, body: '' };
  }
  if (next === 'json') {
    const kept = memory.take(request.id, request.bodyFields);
    return { bodyType: 'json', body: kept ?? bodyFieldsToJson(request.bodyFields, false) };
  }
  // One form type to the other.
  return { bodyType: next, bodyFields: request.bodyFields.length > 0 ? request.bodyFields : oneEmptyField(), body: '' };
}

/** The body as two-space JSON, or null when it cannot be read (then nothing changes). An empty body counts as "{}". */
export function beautifyJson(text: string): string | null {
  try {
    return JSON.stringify(parseJsonc(text.trim() === '' ? '{}' : text), null, 2);
  } catch {
    return null;
  }
}

function readable(text: string): { ok: true; value: unknown } | { ok: false } {
  try {
    return { ok: true, value: parseJsonc(text) };
  } catch {
    return { ok: false };
  }
}

const quote = (text: string) => `"${text.replace(/\\/g, '\\\\').replace(/"/g, '\\"')}"`;
const NUMBER = /^-?\d+(\.\d+)?([eE][+-]?\d+)?$/;

/**
 * "Convert to JSON": text that already reads as JSON is rewritten as
 * two-space JSON; otherwise comments are dropped, single-quoted values,
 * bare keys and bare values are quoted, and the result is read again.
 * Null when nothing can be read.
 */
export function convertToJson(text: string): string | null {
  if (text.trim() === '') return null;
  const direct = readable(text);
  if (direct.ok) return JSON.stringify(direct.value, null, 2);

  let repaired = stripJsonComments(text);
  repaired = repaired.replace(/:\s*'((?:[^'\\]|\\.)*)'/g, (_match, inner: string) => `: ${quote(inner)}`);
  repaired = repaired.replace(/([{,]\s*)([A-Za-z_$][\w$-]*)(\s*:)/g, '$1"$2"$3');
  repaired = repaired.replace(/:(\s*)([^,}\]\n]*)/g, (match, space: string, raw: string) => {
    const value = raw.trim();
    if (value === '' || value.startsWith('"') || value.startsWith('[') || value.startsWith('{')) return match;
    if (NUMBER.test(value) || value === 'true' || value === 'false' || value === 'null') return match;
    return `:${space}${quote(value)}`;
  });
  const repairedRead = readable(repaired);
  return repairedRead.ok ? JSON.stringify(repairedRead.value, null, 2) : null;
}
