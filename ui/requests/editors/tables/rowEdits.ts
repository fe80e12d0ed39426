import { newLocalId } from '../../model/localId';
import type { KeyValueRow } from '../../model/types';

/** The list with one row replaced by a copy carrying the change; other rows and the order stay. */
export function patchRow<T extends { id: string }>(rows: readonly T[], id: string, change: Partial<T>): T[] {
  return rows.map((row) => (row.id === id ? { ...row, ...change } : row));
}

export function removeRow<T extends { id: string }>(rows: readonly T[], id: string): T[] {
  return rows.filter((row) => row.id !== id);
}

/** A new enabled row with a fresh id and empty key, value and comment. */
export function newKeyValueRow(): KeyValueRow {
  return { id: newLocalId(), key: '', value: '', enabled: true, comment: '' };
}

export interface HeaderPreset {
  id: string;
  category: 'JSON' | 'API' | 'Auth';
  key: string;
  value: string;
}

export const headerPresets: readonly HeaderPreset[] = [
  { id: 'json-content-type', category: 'JSON', key: 'Content-Type', value: 'application/json' },
  { id: 'json-accept', category: 'JSON', key: 'Accept', value: 'application/json' },
  { id: 'json-accept-language', category: 'JSON', key: 'Accept-Language', value: 'en-US,en;q=0.9' },
  { id: 'api-user-agent', category: 'API', key: 'User-Agent', value: 'ZadarevRuntime/7.39.0' },
  { id: 'api-cache-control', category: 'API', key: 'Cache-Control', value: 'no-cache' },
  { id: 'api-xrw', category: 'API', key: 'X-Requested-With', value: 'XMLHttpRequest' },
  { id: 'auth-bearer', category: 'Auth', key: 'Authorization', value: 'Bearer ' },
  { id: 'auth-basic', category: 'Auth', key: 'Authorization', value: 'Basic ' },
  { id: 'auth-api-key', category: 'Auth', key: 'X-API-Key', value: '' },
];

/**
 * A preset applied to the headers: the first row of the same key (trimmed,
 * letter case ignored) takes the value and is enabled, keeping its id,
 * comment and the letter case of its key, whose blanks go (the chip sets
 * exactly that header); else a new row is appended.
 */
export function applyHeaderPreset(headers: readonly KeyValueRow[], preset: HeaderPreset): KeyValueRow[] {
  const wanted = preset.key.toLowerCase();
  const found = headers.find((row) => row.key.trim().toLowerCase() === wanted);
  if (found) return patchRow(headers, found.id, { key: found.key.trim(), value: preset.value, enabled: true });
  return [...headers, { id: newLocalId(), key: preset.key, value: preset.value, enabled: true }];
}
