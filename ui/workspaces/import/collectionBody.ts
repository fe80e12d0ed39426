import { parseCollectionText } from './parseCollectionText';
import { prepareCollectionForImport } from './prepareCollection';

/**
 * The text of the document the import posts: the collection read, checked,
 * given its inherited bearer tokens and written out again. Throws the
 * reading or checking error.
 */
export function collectionBodyOf(text: string): string {
  return JSON.stringify(prepareCollectionForImport(parseCollectionText(text)));
}
