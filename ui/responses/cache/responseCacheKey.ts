import type { ResponseDisplayKey } from '../types';

/** The identity of an editor tab, as far as the response cache cares. */
export interface ResponseCacheTab {
  id: string;
  requestId?: number | null;
  exampleId?: number | null;
}

/** An example tab keeps its entry apart from its request's; a draft's entry is per tab until it is saved. */
export function responseCacheKey(tab: ResponseCacheTab): ResponseDisplayKey {
  if (tab.exampleId !== null && tab.exampleId !== undefined) return `example:${tab.exampleId}`;
  if (tab.requestId !== null && tab.requestId !== undefined) return `request:${tab.requestId}`;
  return `tab:${tab.id}`;
}
