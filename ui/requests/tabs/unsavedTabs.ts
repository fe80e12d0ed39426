/**
 * Whether closing the application would lose anything: a shown tab with
 * unsaved edits, an example tab whose response was edited, or unsaved edits
 * of tabs swapped out with another project or workspace.
 */
import { responseCacheKey, type ResponseDisplayEntry } from '../../responses';
import { storedResponseJson } from '../model/storedResponse';
import type { RequestTabsState } from './requestTabsStore';
import { isExampleTab, type RequestTab } from './tabTypes';

type EntryOf = (key: string) => ResponseDisplayEntry | undefined;

function exampleResponseEdited(tab: RequestTab, entryOf: EntryOf): boolean {
  if (!isExampleTab(tab)) return false;
  const response = entryOf(responseCacheKey(tab))?.response;
  if (!response || tab.baselineExampleResponse === undefined) return false;
  return storedResponseJson(response) !== tab.baselineExampleResponse;
}

export function unsavedTabs(state: Pick<RequestTabsState, 'tabs' | 'parked'>, entryOf: EntryOf): RequestTab[] {
  const shown = state.tabs.filter((tab) => !tab.isHidden && (tab.isDirty || exampleResponseEdited(tab, entryOf)));
  const swappedOut = Object.values(state.parked).flat().filter((tab) => tab.isDirty);
  return [...shown, ...swappedOut];
}

export function hasUnsavedTabs(state: Pick<RequestTabsState, 'tabs' | 'parked'>, entryOf: EntryOf): boolean {
  return unsavedTabs(state, entryOf).length > 0;
}
