/**
 * Local paths of multipart file fields. The service keeps only a file field's
 * name, so the path the user picked stays on this device, in memory, for the
 * page's lifetime.
 *
 * A path is remembered per saved request, field key and the field's
 * occurrence among the fields with that key: two `files[]` fields of one
 * request keep two paths instead of both sending the last one picked.
 */
import type { BodyField } from '../model/types';
import { isBlank } from '../model/values';

/** A service request id; drafts have none and remember nothing. */
export type SavedRequestId = number | null | undefined;

type FieldRef = Pick<BodyField, 'id' | 'key'>;

/** The last segment of a path split at "/" and "\"; else the path itself; else "file". */
export function fileNameOfPath(path: string): string {
  const segments = path.split(/[/\\]/);
  const last = segments[segments.length - 1] ?? '';
  if (last !== '') return last;
  return path !== '' ? path : 'file';
}

/**
 * The occurrence of each field among the fields of the same trimmed key, in
 * list order. Counted over all fields, so switching one between text and file
 * does not move the others' paths.
 */
function occurrences(fields: readonly FieldRef[]): number[] {
  const seen = new Map<string, number>();
  return fields.map((field) => {
    const key = field.key.trim();
    const count = seen.get(key) ?? 0;
    seen.set(key, count + 1);
    return count;
  });
}

function occurrenceOf(fields: readonly FieldRef[], field: FieldRef): number {
  let index = fields.indexOf(field);
  if (index < 0) index = fields.findIndex((candidate) => candidate.id === field.id);
  if (index < 0) return 0;
  return occurrences(fields)[index] ?? 0;
}

function slotKey(requestId: number, key: string, occurrence: number): string {
  return JSON.stringify([requestId, key, occurrence]);
}

function hasRequestId(requestId: SavedRequestId): requestId is number {
  return typeof requestId === 'number' && Number.isFinite(requestId);
}

/** A field with a path set and, when blank, its value taken from the path's file name. */
function withPath<T extends BodyField>(field: T, path: string): T {
  const value = field.value.trim();
  return { ...field, filePath: path, value: value !== '' ? value : fileNameOfPath(path) };
}

export class FilePathMemory {
  private readonly paths = new Map<string, string>();

  /** Remembers `path` for `field`, one of `fields`, of a saved request. Blank keys or paths are ignored. */
  remember(requestId: SavedRequestId, fields: readonly FieldRef[], field: FieldRef, path: string): void {
    const key = field.key.trim();
    const trimmed = path.trim();
    if (!hasRequestId(requestId) || key === '' || trimmed === '') return;
    this.paths.set(slotKey(requestId, key, occurrenceOf(fields, field)), trimmed);
  }

  /** The field's own path when set; else, for a file field of a saved request, the remembered one. */
  pathFor(requestId: SavedRequestId, fields: readonly BodyField[], field: BodyField): string | undefined {
    const own = (field.filePath ?? '').trim();
    if (own !== '') return own;
    const key = field.key.trim();
    if (field.fieldType !== 'file' || !hasRequestId(requestId) || key === '') return undefined;
    return this.paths.get(slotKey(requestId, key, occurrenceOf(fields, field)));
  }

  /** Every file field that has a path, own or remembered, gets it (and a file name when its value is blank). */
  recall<T extends BodyField>(requestId: SavedRequestId, fields: readonly T[]): T[] {
    return fields.map((field) => {
      if (field.fieldType !== 'file') return field;
      const path = this.pathFor(requestId, fields, field);
      return path === undefined ? field : withPath(field, path);
    });
  }
}

/**
 * Incoming file fields without a path take the path of the previous file
 * field with the same key and occurrence (used when a request is reloaded
 * from the service, which does not know local paths).
 */
export function carryFilePaths<T extends BodyField>(previous: readonly BodyField[], incoming: readonly T[]): T[] {
  const carried = new Map<string, string>();
  const previousOccurrences = occurrences(previous);
  previous.forEach((field, index) => {
    const key = field.key.trim();
    const path = (field.filePath ?? '').trim();
    if (field.fieldType === 'file' && key !== '' && path !== '') {
      carried.set(JSON.stringify([key, previousOccurrences[index]]), path);
    }
  });
  const incomingOccurrences = occurrences(incoming);
  return incoming.map((field, index) => {
    if (field.fieldType !== 'file' || !isBlank(field.filePath)) return field;
    const path = carried.get(JSON.stringify([field.key.trim(), incomingOccurrences[index]]));
    return path === undefined ? field : withPath(field, path);
  });
}

/** The message that stops a send when an enabled, named file field has no local path; else undefined. */
export function missingFileMessage(fields: readonly BodyField[]): string | undefined {
  const missing = fields.find(
    (field) => field.enabled && !isBlank(field.key) && field.fieldType === 'file' && isBlank(field.filePath),
  );
  if (!missing) return undefined;
  const name = missing.value.trim() || missing.key.trim() || 'file';
  return `Cannot send file "${name}": click Browse and select the file on your computer (only the file name is stored on the server).`;
}

/** The page's one memory. */
export const filePathMemory = new FilePathMemory();

export function rememberFilePath(
  requestId: SavedRequestId,
  fields: readonly FieldRef[],
  field: FieldRef,
  path: string,
): void {
  filePathMemory.remember(requestId, fields, field, path);
}

export function filePathFor(
  requestId: SavedRequestId,
  fields: readonly BodyField[],
  field: BodyField,
): string | undefined {
  return filePathMemory.pathFor(requestId, fields, field);
}

export function recallFilePaths<T extends BodyField>(requestId: SavedRequestId, fields: readonly T[]): T[] {
  return filePathMemory.recall(requestId, fields);
}
