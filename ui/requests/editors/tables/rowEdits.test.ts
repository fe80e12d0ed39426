import { describe, expect, it } from 'vitest';
import type { KeyValueRow } from '../../model/types';
import { applyHeaderPreset, headerPresets } from './rowEdits';

const preset = (id: string) => headerPresets.find((entry) => entry.id === id)!;

describe('preset headers', () => {
  it('lists nine presets, two of them Authorization', () => {
    expect(headerPresets).toHaveLength(9);
    expect(headerPresets.filter((entry) => entry.key === 'Authorization')).toHaveLength(2);
  });

  it('Bearer then Basic leaves one Authorization row holding "Basic "', () => {
    const rows = applyHeaderPreset(applyHeaderPreset([], preset('auth-bearer')), preset('auth-basic'));
    expect(rows).toHaveLength(1);
    expect(rows[0]).toMatchObject({ key: 'Authorization', value: 'Basic ', enabled: true });
  });

  it('finds a disabled row by its trimmed key in any case, enables it and keeps its id, comment and key case, without the blanks', () => {
    const existing: KeyValueRow[] = [
      { id: 'a', key: 'Accept', value: '*/*', enabled: true },
      { id: 'b', key: 'content-type ', value: 'text/plain', enabled: false, comment: 'why' },
    ];
    const rows = applyHeaderPreset(existing, preset('json-content-type'));
    expect(rows[1]).toEqual({ id: 'b', key: 'content-type', value: 'application/json', enabled: true, comment: 'why' });
    expect(rows[0]).toBe(existing[0]);
    expect(existing[1]!.value).toBe('text/plain');
  });

  it('appends a new enabled row when no row has the key', () => {
    const rows = applyHeaderPreset([{ id: 'a', key: 'Accept', value: '', enabled: true }], preset('auth-api-key'));
    expect(rows).toHaveLength(2);
    expect(rows[1]).toMatchObject({ key: 'X-API-Key', value: '', enabled: true });
    expect(rows[1]!.id).not.toBe('a');
  });
});
