import { describe, expect, it } from 'vitest';
import type { ResponseDisplayEntry, StoredResponseInfo } from '../../responses';
import { newRequestTab } from '../model/records';
import { storedResponseJson } from '../model/storedResponse';
import type { RequestTab } from './tabTypes';
import { unsavedTabs } from './unsavedTabs';

const response: StoredResponseInfo = {
  status: 200, statusText: 'OK', ok: true, timeMs: 1, sizeBytes: 2, headers: {}, body: '{}', contentType: 'application/json',
};
const edited = { ...response, status: 404, ok: false };

function tab(id: string, extra: Partial<RequestTab> = {}): RequestTab {
  return { id, title: id, request: newRequestTab(id), isDirty: false, sourceExamples: [], requestId: 1, ...extra };
}

const entries: Record<string, ResponseDisplayEntry> = {
  'example:7': { response: edited, errorMessage: null, failedRequest: null, cancelled: false },
  'example:8': { response, errorMessage: null, failedRequest: null, cancelled: false },
};

describe('unsavedTabs', () => {
  it.each<[string, Partial<RequestTab>, boolean]>([
    ['a dirty shown tab', { isDirty: true }, true],
    ['a dirty hidden tab', { isDirty: true, isHidden: true }, false],
    ['a clean tab', {}, false],
    ['an example tab whose cached response was edited', { exampleId: 7, baselineExampleResponse: storedResponseJson(response) }, true],
    ['an example tab showing its saved response', { exampleId: 8, baselineExampleResponse: storedResponseJson(response) }, false],
  ])('%s counts: %s', (_case, extra, expected) => {
    const state = { tabs: [tab('t', extra)], parked: {} };
    expect(unsavedTabs(state, (key) => entries[key]).length > 0).toBe(expected);
  });

  it('counts dirty tabs parked by a project or workspace switch', () => {
    expect(unsavedTabs({ tabs: [], parked: { '1:2': [tab('p', { isDirty: true })] } }, () => undefined)).toHaveLength(1);
  });
});
