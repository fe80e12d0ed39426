import { prettyJsonStrictPieces, type EditorText, type PiecedText } from '../../kit';
import type { StoredResponseInfo } from '../types';
import type { ResponseCodeLanguage } from './ResponseCodeView';

export const EMPTY_BODY_TEXT = 'Empty response body.';

export interface ResponseBodyText {
  /** A pretty answer stays in the pieces it was laid out in. */
  text: EditorText;
  language: ResponseCodeLanguage;
}

// The code editor colours no text of more lines than this, while a JSON model
// would still be copied whole to the JSON worker (seconds for a 10 MB answer)
// only to check text that is known to parse: such text is shown as plain text.
const EDITOR_TOKENIZED_LINES = 300_000;

function hasMoreLinesThan(text: PiecedText, lines: number): boolean {
  let count = 0;
  for (const piece of text.pieces) {
    for (let lineFeed = piece.indexOf('\n'); lineFeed !== -1; lineFeed = piece.indexOf('\n', lineFeed + 1)) {
      count += 1;
      if (count >= lines) return true;
    }
  }
  return false;
}

/**
 * What the Response view shows: a body that strict JSON accepts,
 * pretty-printed, whatever its content type says; any other body as it came.
 */
export function formattedBodyText(response: Pick<StoredResponseInfo, 'body'>): ResponseBodyText {
  const { body } = response;
  // The answer holds the text: the response cache's check of it is then not repeated.
  const pretty = body === '' ? null : prettyJsonStrictPieces(body, response);
  if (pretty !== null) return { text: pretty, language: hasMoreLinesThan(pretty, EDITOR_TOKENIZED_LINES) ? 'plaintext' : 'json' };
  return body === '' ? { text: EMPTY_BODY_TEXT, language: 'plaintext' } : { text: body, language: 'plaintext' };
}

/** What the Response view shows while an example's response is edited: the body as stored. */
export function editableBodyText(response: Pick<StoredResponseInfo, 'body' | 'contentType'>): ResponseBodyText {
  return { text: response.body, language: response.contentType.toLowerCase().includes('json') ? 'json' : 'plaintext' };
}
