/**
 * How two copies of one saved example combine: the local one (tree or
 * fetched detail) and an incoming one (reply or realtime event), keeping the
 * stored response that still says something and a status that matches it.
 */
import { exampleStatus, fromStoredResponse, toStoredResponse } from '../../../requests';
import { defaultStatusText, isSuccessStatus } from '../../../responses';
import { keepCommentedJson } from '../../../kit';
import { isPlainObject } from '../../service/apiEnvelope';
import { hasContent, normalizeExample, sameId, toNumber, type ExampleRecord } from '../../service/records';

type RawExample = Record<string, unknown>;

const CONTENT_FIELDS = ['body', 'response', 'response_info', 'params', 'headers'] as const;

function exampleHasContent(example: RawExample): boolean {
  return CONTENT_FIELDS.some((field) => hasContent(example[field]));
}

interface StoredPair {
  response: unknown;
  response_info: unknown;
}

function storedStatus(pair: StoredPair): number {
  return fromStoredResponse(pair.response, pair.response_info)?.status ?? 0;
}

/** Step 2: the stored response the merged example keeps. */
function chooseStoredResponse(local: RawExample, incoming: RawExample): StoredPair {
  const localPair = { response: local.response, response_info: local.response_info };
  if (hasContent(incoming.response) || hasContent(incoming.response_info)) {
    return {
      response: hasContent(incoming.response) ? incoming.response : local.response,
      response_info: hasContent(incoming.response_info) ? incoming.response_info : local.response_info,
    };
  }
  const status = toNumber(incoming.status) ?? 0;
  const shown = fromStoredResponse(local.response, local.response_info);
  if (status > 0 && shown && status !== shown.status) {
    const statusText = defaultStatusText(status) || shown.statusText;
    return toStoredResponse({ ...shown, status, statusText, ok: isSuccessStatus(status) });
  }
  return localPair;
}

function withFinalStatus(example: RawExample): ExampleRecord {
  const code = exampleStatus(example);
  return (code === null ? example : { ...example, status: String(code) }) as ExampleRecord;
}

/** Combines a local example with an incoming copy of it. */
export function mergeExample(local: unknown, incomingRaw: unknown): ExampleRecord {
  const localExample: RawExample = isPlainObject(local) ? local : {};
  const rawIncoming: RawExample = isPlainObject(incomingRaw) ? incomingRaw : {};
  const incoming: RawExample = normalizeExample(incomingRaw);
  const pair = chooseStoredResponse(localExample, incoming);

  const pairStatus = storedStatus(pair);
  const status =
    pairStatus > 0
      ? String(pairStatus)
      : incoming.status !== undefined && incoming.status !== ''
        ? incoming.status
        : localExample.status;
  const identity: RawExample = { status };
  // A partial copy (a rename, say) must not blank what it does not carry.
  for (const field of ['name', 'method', 'url'] as const) {
    identity[field] = field in rawIncoming ? incoming[field] : localExample[field];
  }

  const localHas = exampleHasContent(localExample);
  const incomingHas = exampleHasContent(incoming);
  let merged: RawExample;
  if (localHas && incomingHas) {
    merged = {
      ...localExample,
      ...incoming,
      ...identity,
      body: 'body' in incoming ? keepCommentedJson(localExample.body, incoming.body) : localExample.body,
      params: hasContent(incoming.params) ? incoming.params : localExample.params,
      headers: hasContent(incoming.headers) ? incoming.headers : localExample.headers,
      body_type: incoming.body_type ?? localExample.body_type,
      ...pair,
    };
  } else if (incomingHas) {
    merged = { ...incoming, ...pair };
  } else if (localHas) {
    merged = { ...localExample, ...identity, ...pair, body_type: localExample.body_type ?? incoming.body_type };
  } else {
    merged = { ...localExample, ...identity };
  }
  return withFinalStatus(merged);
}

/** The example an example tab shows, from the tree's copy and the fetched detail. */
export function resolveActiveExample(
  sources: { treeExamples?: readonly ExampleRecord[] | null; detail?: unknown },
  exampleId: unknown,
): ExampleRecord | null {
  const fromTree = sources.treeExamples?.find((example) => sameId(example.id, exampleId)) ?? null;
  const detail = isPlainObject(sources.detail) ? sources.detail : null;
  if (fromTree && detail) return mergeExample(detail, fromTree);
  if (fromTree) return withFinalStatus(fromTree);
  if (detail) return withFinalStatus(detail);
  return null;
}
