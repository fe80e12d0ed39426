import { beforeEach, describe, expect, it } from 'vitest';
import { newRequestTab } from '../model/records';
import type { EditorRequest } from '../model/types';
import { createRequestTabsStore, type NewTab, type RequestTabsStore } from './requestTabsStore';

let store: RequestTabsStore;

function tab(id: string, extra: Partial<NewTab> = {}): NewTab {
  return { id, title: id, request: newRequestTab(id), ...extra };
}

const ids = () => store.getState().tabs.map((t) => (t.isHidden ? `(${t.id})` : t.id));

beforeEach(() => {
  store = createRequestTabsStore();
});

describe('RequestTabsStore', () => {
  it('adds and activates; an existing id is only activated and keeps its request', () => {
    store.getState().addTab(tab('a'));
    store.getState().addTab(tab('b'));
    store.getState().updateTabRequest('a', { url: 'edited' });
    store.getState().addTab(tab('a', { request: newRequestTab('other') }));
    expect(store.getState().activeTabId).toBe('a');
    expect(store.getState().tabs[0]!.request.url).toBe('edited');
    expect(ids()).toEqual(['a', 'b']);
  });

  it('draws a short random id when none is given and keeps deep copies', () => {
    const request = newRequestTab('x');
    const id = store.getState().addTab({ title: 'x', request });
    request.headers.push({ id: 'h', key: 'k', value: 'v', enabled: true });
    expect(id).toMatch(/^[0-9a-z]{1,7}$/);
    expect(store.getState().tabs[0]!.request.headers).toEqual([]);
  });

  it.each([
    ['the nearest visible tab on the left', ['a', 'b', 'c'], 'b', 'a'],
    ['the first visible tab when none is on the left', ['a', 'b', 'c'], 'a', 'b'],
  ])('closing the active tab activates %s', (_case, open, closing, next) => {
    for (const id of open) store.getState().addTab(tab(id));
    store.getState().setActiveTab(closing);
    store.getState().closeTab(closing);
    expect(store.getState().activeTabId).toBe(next);
  });

  it('hides a request tab while an example tab of it is open, and removes it with the last example tab', () => {
    store.getState().addTab(tab('r', { requestId: 5 }));
    store.getState().addTab(tab('e1', { requestId: 5, exampleId: 1 }));
    store.getState().addTab(tab('e2', { requestId: 5, exampleId: 2 }));
    store.getState().setActiveTab('r');
    store.getState().closeTab('r');
    expect(ids()).toEqual(['(r)', 'e1', 'e2']);
    expect(store.getState().activeTabId).toBe('e1');
    store.getState().closeTab('e1');
    expect(ids()).toEqual(['(r)', 'e2']);
    store.getState().closeTab('e2');
    expect(ids()).toEqual([]);
    expect(store.getState().activeTabId).toBeNull();
  });

  it('leaves no active tab when the only visible tab closes beside hidden ones', () => {
    store.getState().replaceTabs(
      [
        { id: 'h', title: 'h', request: newRequestTab(), isDirty: false, sourceExamples: [], isHidden: true, requestId: 9 },
        { id: 'v', title: 'v', request: newRequestTab(), isDirty: false, sourceExamples: [] },
      ],
      'v',
    );
    store.getState().closeTab('v');
    expect(store.getState().activeTabId).toBeNull();
    store.getState().closeTab('nothing');
    expect(ids()).toEqual(['(h)']);
  });

  it.each([
    ['a', 'c', ['b', 'c', 'a']],
    ['c', 'a', ['c', 'a', 'b']],
    ['b', 'b', ['a', 'b', 'c']],
    ['b', 'zz', ['a', 'b', 'c']],
  ])('reorders %s onto %s', (from, to, expected) => {
    for (const id of ['a', 'b', 'c']) store.getState().addTab(tab(id));
    store.getState().reorderTabs(from, to);
    expect(ids()).toEqual(expected);
  });

  it('tracks dirty against the baseline and clears it on save or replace', () => {
    store.getState().addTab(tab('a', { requestId: 1 }));
    store.getState().updateTabRequest('a', { url: 'http://x' });
    expect(store.getState().tabs[0]!.isDirty).toBe(true);
    store.getState().updateTabRequest('a', { url: '' });
    expect(store.getState().tabs[0]!.isDirty).toBe(false);
    store.getState().updateTabRequest('a', { url: 'http://y' });
    store.getState().setTabSaved('a', 1, 'saved', { exampleResponseBaseline: null });
    expect(store.getState().tabs[0]).toMatchObject({ isDirty: false, title: 'saved', baselineExampleResponse: null });
    expect(store.getState().tabs[0]!.baselineRequest!.url).toBe('http://y');
  });

  it('takes the request a save sent as the baseline, so edits typed meanwhile stay unsaved', () => {
    store.getState().addTab(tab('a', { requestId: 1 }));
    store.getState().updateTabRequest('a', { url: 'http://sent' });
    const sent = store.getState().tabs[0]!.request;
    store.getState().updateTabRequest('a', { url: 'http://sent/typed-meanwhile' });
    store.getState().setTabSaved('a', 1, 'saved', { savedRequest: sent });
    expect(store.getState().tabs[0]).toMatchObject({ isDirty: true, request: { url: 'http://sent/typed-meanwhile' } });
    expect(store.getState().tabs[0]!.baselineRequest!.url).toBe('http://sent');
    store.getState().updateTabRequest('a', { url: 'http://sent' });
    expect(store.getState().tabs[0]!.isDirty).toBe(false);
  });

  // A large JSON body beside edits of other fields: the dirty state follows
  // every field, the body's included, whichever was edited last.
  const bigBody = JSON.stringify(Array.from({ length: 2000 }, (_, id) => ({ id, name: `item-${id}` })), null, 2);
  it.each([
    ['a URL key', true, [{ url: 'http://a' }]],
    ['a URL typed back', false, [{ url: 'http://a' }, { url: '' }]],
    ['a body edit, then a URL key and the URL typed back', false, [{ body: bigBody + ' ' }, { url: 'x' }, { url: '' }]],
    ['a body change, then a URL key typed back', true, [{ body: bigBody.replace('item-7"', 'item-8"') }, { url: 'x' }, { url: '' }]],
    ['the body reformatted, then the name typed back', false, [{ body: JSON.stringify(JSON.parse(bigBody)) }, { name: 'b' }, { name: 'a' }]],
    ['a header added beside an unchanged body', true, [{ body: `${bigBody}\n` }, { headers: [{ id: 'h', key: 'X', value: '1', enabled: true }] }]],
  ] as Array<[string, boolean, Array<Partial<EditorRequest>>]>)('with a large JSON body, %s: dirty %s', (_case, dirty, edits) => {
    store.getState().addTab(tab('a', { requestId: 1, request: { ...newRequestTab('a'), bodyType: 'json', body: bigBody } }));
    for (const edit of edits) store.getState().updateTabRequest('a', edit);
    expect(store.getState().tabs[0]!.isDirty).toBe(dirty);
  });

  it('finds tabs by numeric ids, request tabs apart from example tabs', () => {
    store.getState().addTab(tab('e', { requestId: 5, exampleId: 7 }));
    store.getState().addTab(tab('r', { requestId: 5 }));
    expect(store.getState().getTabByRequestId('5')?.id).toBe('r');
    expect(store.getState().getTabByExampleId(7)?.id).toBe('e');
  });
});
