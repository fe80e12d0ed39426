import { beforeEach, describe, expect, it } from 'vitest';
import {
  discardDraft,
  draftOf,
  hasUnsavedEnvironmentDrafts,
  isScopeDirty,
  loadDraft,
  updateDraftRows,
  updateNewVariable,
  useEnvironmentDraftsStore,
} from './environmentDrafts';
import { row } from './testing/environmentRow';

beforeEach(() => useEnvironmentDraftsStore.setState({ drafts: {}, saving: {} }));

describe('environment drafts', () => {
  it('keep a project\'s edits when its variables load again, and follow the service in clean rows', () => {
    loadDraft('1/2', [row(1, 'host', 'a'), row(2, 'token', 't')]);
    updateDraftRows('1/2', (rows) => rows.map((r) => (r.id === 1 ? { ...r, name: 'base' } : r)));
    updateNewVariable('1/2', () => ({ open: true, name: 'region', value: 'eu' }));
    // The panel shown again, after another member changed the token.
    loadDraft('1/2', [row(1, 'host', 'a'), row(2, 'token', 'new')]);
    expect(draftOf('1/2')).toEqual({
      rows: [row(1, 'base', 'a', ['host', 'a']), row(2, 'token', 'new')],
      newRow: { open: true, name: 'region', value: 'eu' },
    });
  });

  it.each<[string, () => void, boolean]>([
    ['nothing loaded', () => {}, false],
    ['clean rows', () => loadDraft('1/2', [row(1, 'host', 'a')]), false],
    ['an open new row without a name', () => updateNewVariable('1/2', () => ({ open: true, name: ' ', value: 'x' })), false],
    ['a named new row', () => updateNewVariable('1/2', () => ({ open: true, name: 'x', value: '' })), true],
    ['an edited value', () => loadDraft('1/2', [row(1, 'host', 'a', ['host', 'b'])]), true],
  ])('count as unsaved with %s: %s', (_case, arrange, unsaved) => {
    arrange();
    expect(isScopeDirty('1/2')).toBe(unsaved);
    expect(hasUnsavedEnvironmentDrafts()).toBe(unsaved);
  });

  it('count as unsaved while any project holds edits, also one not shown', () => {
    loadDraft('1/2', [row(1, 'host', 'a')]);
    updateNewVariable('7/8', () => ({ open: true, name: 'elsewhere', value: '' }));
    expect(isScopeDirty('1/2')).toBe(false);
    expect(hasUnsavedEnvironmentDrafts()).toBe(true);
    discardDraft('7/8', []);
    expect(hasUnsavedEnvironmentDrafts()).toBe(false);
  });

  it('discarding puts the service\'s rows back and closes the new row', () => {
    loadDraft('1/2', [row(1, 'host', 'a')]);
    updateDraftRows('1/2', (rows) => [...rows.map((r) => ({ ...r, value: 'mine' })), row(-3, 'draft', 'd', ['', ''])]);
    updateNewVariable('1/2', () => ({ open: true, name: 'x', value: '' }));
    discardDraft('1/2', [row(1, 'host', 'a')]);
    expect(draftOf('1/2')).toEqual({ rows: [row(1, 'host', 'a')], newRow: { open: false, name: '', value: '' } });
  });
});
