export const EMPTY_COLLECTION_TEXT = 'Paste or upload a JSON collection first.';
export const NOT_AN_OBJECT_TEXT = 'Collection must be a JSON object.';

/**
 * Reads a collection document from text. Strict JSON: a reading error
 * carries the reader's own message. A list passes the object check; the
 * service decides what to make of it.
 */
export function parseCollectionText(text: string): unknown {
  const trimmed = text.trim();
  if (trimmed === '') throw new Error(EMPTY_COLLECTION_TEXT);
  const value: unknown = JSON.parse(trimmed);
  if (value === null || typeof value !== 'object') throw new Error(NOT_AN_OBJECT_TEXT);
  return value;
}
