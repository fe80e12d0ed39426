import { newLocalId } from './localId';
import type { BodyField, KeyValueRow, RowRecord } from './types';
import { isBlank, isPlainObject, valueAsText } from './values';

const disabledMembers = ['disabled', 'isDisabled', 'is_disabled'] as const;
const rowMetaMembers = new Set(['order', 'status', ...disabledMembers, 'comment', 'description']);

/** The stored `params`, `headers` or form body as a list; anything unreadable is no rows. */
function storedList(stored: unknown): unknown[] {
  if (Array.isArray(stored)) return stored;
  if (typeof stored !== 'string') return [];
  const trimmed = stored.trim();
  if (trimmed === '') return [];
  try {
    const parsed: unknown = JSON.parse(trimmed);
    return Array.isArray(parsed) ? parsed : [];
  } catch {
    return [];
  }
}

/**
 * Whether a stored row is enabled. The first disabled-style member present
 * decides when it says "disabled"; otherwise a zero status disables.
 */
function storedRowEnabled(element: Record<string, unknown>): boolean {
  const flagName = disabledMembers.find((name) => element[name] !== undefined && element[name] !== null);
  if (flagName !== undefined) {
    const flag = element[flagName];
    if (flag === true || flag === 1 || flag === '1' || flag === 'true') return false;
  }
  const status = element.status;
  return !(status === 0 || status === false || status === '0');
}

function storedComment(element: Record<string, unknown>): string | undefined {
  for (const name of ['description', 'comment']) {
    const value = element[name];
    if (typeof value === 'string' && value.trim() !== '') return value.trim();
  }
  return undefined;
}

interface StoredRow {
  key: string;
  value: string;
  enabled: boolean;
  comment?: string;
  isFile: boolean;
}

function readStoredRows(stored: unknown, extraMetaMembers: readonly string[]): StoredRow[] {
  const rows: StoredRow[] = [];
  for (const element of storedList(stored)) {
    if (!isPlainObject(element)) continue;
    const enabled = storedRowEnabled(element);
    if ('key' in element && 'value' in element) {
      const comment = storedComment(element);
      rows.push({
        key: valueAsText(element.key),
        value: valueAsText(element.value),
        enabled,
        ...(comment === undefined ? {} : { comment }),
        isFile: valueAsText(element.type).toLowerCase() === 'file',
      });
      continue;
    }
    // A map-shaped element: every member that is not row metadata is a row of its own.
    for (const [key, value] of Object.entries(element)) {
      if (rowMetaMembers.has(key) || extraMetaMembers.includes(key)) continue;
      rows.push({ key, value: valueAsText(value), enabled, isFile: false });
    }
  }
  return rows;
}

/** Parameter or header rows from the service's stored value (a list or its JSON text). */
export function readKeyValueRows(stored: unknown): KeyValueRow[] {
  return readStoredRows(stored, []).map(({ key, value, enabled, comment }) => ({
    id: newLocalId(),
    key,
    value,
    enabled,
    ...(comment === undefined ? {} : { comment }),
  }));
}

/** Form or multipart body fields from the service's stored value. */
export function readBodyFields(stored: unknown): BodyField[] {
  return readStoredRows(stored, ['type']).map(({ key, value, enabled, comment, isFile }) => ({
    id: newLocalId(),
    key,
    value,
    enabled,
    fieldType: isFile ? 'file' : 'text',
    ...(comment === undefined ? {} : { comment }),
  }));
}

/**
 * The file name written for a file field: the typed value, else the last
 * segment of the local path ("file" when that is empty), else empty.
 */
export function bodyFieldFileName(field: Pick<BodyField, 'value' | 'filePath'>): string {
  if (!isBlank(field.value)) return field.value.trim();
  if (isBlank(field.filePath)) return '';
  const segments = (field.filePath ?? '').trim().split(/[/\\]/);
  const last = segments[segments.length - 1] ?? '';
  return last === '' ? 'file' : last;
}

// Members in the service's order: key, value, type, disabled, order, status, description.
function rowRecord(
  key: string,
  value: string,
  type: BodyField['fieldType'] | undefined,
  enabled: boolean,
  order: number,
  comment: string | undefined,
): RowRecord {
  return {
    key,
    value,
    ...(type === undefined ? {} : { type }),
    disabled: !enabled,
    order,
    status: enabled ? 1 : 0,
    ...(isBlank(comment) ? {} : { description: (comment ?? '').trim() }),
  };
}

/** Rows as the service keeps them; rows with nothing typed are dropped. */
export function writeKeyValueRows(rows: readonly KeyValueRow[]): RowRecord[] {
  return rows
    .filter((row) => !(isBlank(row.key) && isBlank(row.value) && isBlank(row.comment)))
    .map((row, index) => rowRecord(row.key, row.value, undefined, row.enabled, index + 1, row.comment));
}

/** Body fields as the service keeps them; the local file path is never written. */
export function writeBodyFields(fields: readonly BodyField[]): RowRecord[] {
  return fields
    .filter((field) => !(isBlank(field.key) && isBlank(field.value) && isBlank(field.comment) && isBlank(field.filePath)))
    .map((field, index) => {
      const value = field.fieldType === 'file' ? bodyFieldFileName(field) : field.value;
      return rowRecord(field.key, value, field.fieldType, field.enabled, index + 1, field.comment);
    });
}
