import { newLocalId } from './localId';
import type { KeyValueRow, Substitute } from './types';
import { isBlank } from './values';
import { referenceSpans } from './variables';

// The URL bar and the parameter table share the query. Only the query is ever
// rewritten: scheme, host, port, path and fragment stay exactly as typed, so
// `{{name}}` references anywhere in them survive an edit of the rows.

const httpSchemePattern = /^https?:\/\//i;
const anySchemePattern = /^[a-z][a-z0-9+.-]*:\/\//i;

const identity: Substitute = (text) => text;

/**
 * Whether a typed URL is a URL at all: it must parse by the WHATWG rules once
 * a scheme is supplied and each reference stands for a value ("0" is valid as
 * host, port, path and query alike).
 */
function isSplittableUrl(url: string): boolean {
  let probe = url;
  for (const [start, end] of referenceSpans(url).reverse()) probe = probe.slice(0, start) + '0' + probe.slice(end);
  if (!anySchemePattern.test(probe)) probe = `http://${probe}`;
  return URL.canParse(probe);
}

/** The index of the first `character` outside references in [from, to), or -1. */
function indexOutsideReferences(text: string, character: string, from = 0, to = text.length): number {
  const spans = referenceSpans(text);
  for (let index = from; index < to; index += 1) {
    if (text[index] !== character) continue;
    if (!spans.some(([start, end]) => index >= start && index < end)) return index;
  }
  return -1;
}

/** Splits a text at every `separator` outside references. */
function splitOutsideReferences(text: string, separator: string): string[] {
  const pieces: string[] = [];
  let start = 0;
  for (let index = indexOutsideReferences(text, separator); index !== -1; ) {
    pieces.push(text.slice(start, index));
    start = index + 1;
    index = indexOutsideReferences(text, separator, start);
  }
  pieces.push(text.slice(start));
  return pieces;
}

interface UrlParts {
  /** Everything before the query: scheme, host, port, path. */
  base: string;
  /** The query without its "?", or null when there is none. */
  query: string | null;
  /** The fragment with its "#", or empty. */
  fragment: string;
}

function splitUrl(url: string): UrlParts {
  const hash = indexOutsideReferences(url, '#');
  const end = hash === -1 ? url.length : hash;
  const question = indexOutsideReferences(url, '?', 0, end);
  return {
    base: url.slice(0, question === -1 ? end : question),
    query: question === -1 ? null : url.slice(question + 1, end),
    fragment: hash === -1 ? '' : url.slice(hash),
  };
}

/** Applies `transform` to the parts of a text outside references; references stay verbatim. */
function mapOutsideReferences(text: string, transform: (part: string) => string): string {
  let result = '';
  let position = 0;
  for (const [start, end] of referenceSpans(text)) {
    result += transform(text.slice(position, start)) + text.slice(start, end);
    position = end;
  }
  return result + transform(text.slice(position));
}

/** Form encoding, spaces as "+", as a browser writes a query. */
function formEncode(part: string): string {
  return part === '' ? '' : new URLSearchParams({ v: part }).toString().slice(2);
}

function formDecode(part: string): string {
  return part === '' ? '' : (new URLSearchParams(`v=${part}`).get('v') ?? '');
}

function queryEntries(query: string): Array<[string, string]> {
  return splitOutsideReferences(query, '&')
    .filter((piece) => piece !== '')
    .map((piece) => {
      const equals = indexOutsideReferences(piece, '=');
      const key = equals === -1 ? piece : piece.slice(0, equals);
      const value = equals === -1 ? '' : piece.slice(equals + 1);
      return [mapOutsideReferences(key, formDecode), mapOutsideReferences(value, formDecode)];
    });
}

/** The URL with its query replaced by the enabled rows that have a key, each written by `encode`. */
function withQuery(url: string, rows: readonly KeyValueRow[], encode: (text: string) => string): string {
  const trimmed = url.trim();
  if (trimmed === '') return '';
  if (!isSplittableUrl(trimmed)) return url;
  const { base, fragment } = splitUrl(trimmed);
  const query = rows
    .filter((row) => row.enabled && !isBlank(row.key))
    .map((row) => `${encode(row.key)}=${encode(row.value)}`)
    .join('&');
  return base + (query === '' ? '' : `?${query}`) + fragment;
}

/**
 * The URL with its query replaced by the enabled rows that have a key, in
 * row order, as the URL bar shows it: references in the rows stay verbatim,
 * to be substituted at send time. A URL that is not a URL comes back
 * unchanged; an empty one empty.
 */
export function applyParamsToUrl(url: string, rows: readonly KeyValueRow[]): string {
  return withQuery(url, rows, (text) => mapOutsideReferences(text, formEncode));
}

/** The decoded query entries of a URL, in order; none for a blank or unparsable URL. */
function urlQueryEntries(url: string): Array<[string, string]> {
  const trimmed = url.trim();
  if (trimmed === '' || !isSplittableUrl(trimmed)) return [];
  return queryEntries(splitUrl(trimmed).query ?? '');
}

/**
 * The enabled rows the URL bar showed as `url`: every enabled row with a key
 * (the bar is written from them), and an enabled row without a key only when
 * `url` holds an entry like it, as typing "?=x" makes one.
 */
function rowsShownIn(url: string, rows: readonly KeyValueRow[]): Set<KeyValueRow> {
  const keylessValues = urlQueryEntries(url)
    .filter(([key]) => isBlank(key))
    .map(([, value]) => value);
  const shown = new Set<KeyValueRow>();
  for (const row of rows) {
    if (!row.enabled) continue;
    if (isBlank(row.key)) {
      const match = keylessValues.indexOf(row.value);
      if (match === -1) continue;
      keylessValues.splice(match, 1);
    }
    shown.add(row);
  }
  return shown;
}

/**
 * The parameter rows after the member typed `url` into the URL bar, where it
 * showed `previousUrl`. A send puts exactly the enabled rows on the wire, so
 * they become the typed query's entries, in order, and a URL without a query
 * leaves none; each row the bar showed lends its id and comment to the first
 * entry of its key that has none yet, so no two rows share an id. Rows the
 * bar did not show stay after the URL's rows, so typing never loses them: the
 * disabled ones, and an enabled row without a key added in the table. A
 * blank or unparsable URL sends nothing and leaves the rows as they are.
 */
export function paramsFromTypedUrl(url: string, rows: readonly KeyValueRow[], previousUrl: string): KeyValueRow[] {
  const trimmed = url.trim();
  if (trimmed === '' || !isSplittableUrl(trimmed)) return [...rows];
  const shown = rowsShownIn(previousUrl, rows);
  const lenders = new Set(shown);
  const fromUrl = queryEntries(splitUrl(trimmed).query ?? '').map(([key, value]): KeyValueRow => {
    const lender = rows.find((row) => lenders.has(row) && row.key === key);
    if (!lender) return { id: newLocalId(), key, value, enabled: true, comment: '' };
    lenders.delete(lender);
    return { id: lender.id, key, value, enabled: true, comment: lender.comment ?? '' };
  });
  return [...fromUrl, ...rows.filter((row) => !shown.has(row))];
}

/**
 * The parameter rows for a URL's query: one row per query entry, in order.
 * A row of the same key (the last one) keeps its id, enabled state and
 * comment. Without query entries the rows stay as they are.
 */
export function paramsFromUrl(url: string, rows: readonly KeyValueRow[]): KeyValueRow[] {
  const entries = urlQueryEntries(url);
  if (entries.length === 0) return [...rows];
  const previous = new Map(rows.map((row) => [row.key, row]));
  return entries.map(([key, value]) => {
    const old = previous.get(key);
    return old
      ? { id: old.id, key, value, enabled: old.enabled, ...(old.comment === undefined ? {} : { comment: old.comment }) }
      : { id: newLocalId(), key, value, enabled: true, comment: '' };
  });
}

/**
 * The URL showing exactly the rows a send puts in its query: as it is when
 * its query already holds the enabled rows with a key, in order, else with
 * the query rewritten from them (a record written by another client may keep
 * rows its URL does not show, or the other way round).
 */
export function urlShowingRows(url: string, rows: readonly KeyValueRow[]): string {
  const sent = rows.filter((row) => row.enabled && !isBlank(row.key)).map((row) => [row.key, row.value]);
  const shown = urlQueryEntries(url).filter(([key]) => !isBlank(key));
  return JSON.stringify(shown) === JSON.stringify(sent) ? url : applyParamsToUrl(url, rows);
}

/**
 * The URL a request is sent to: substituted, with "http://" when it has no
 * HTTP scheme, and a query of exactly the enabled rows (substituted). Every
 * key and value is encoded whole: after substitution a "{{…}}" is text, and
 * its "&", "=" or "#" must not add parameters or cut the URL. Empty when the
 * substituted URL is empty.
 */
export function buildRequestUrl(url: string, rows: readonly KeyValueRow[], substitute: Substitute = identity): string {
  const substituted = substitute(url.trim());
  if (substituted === '') return '';
  const withScheme = httpSchemePattern.test(substituted) ? substituted : `http://${substituted}`;
  const substitutedRows = rows.map((row) => ({ ...row, key: substitute(row.key), value: substitute(row.value) }));
  return withQuery(withScheme, substitutedRows, formEncode);
}
