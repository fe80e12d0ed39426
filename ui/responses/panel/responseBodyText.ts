import { prettyJsonStrict } from '../../kit';
import type { StoredResponseInfo } from '../types';
import type { ResponseCodeLanguage } from './ResponseCodeView';

export const EMPTY_BODY_TEXT = 'Empty response body.';

export interface ResponseBodyText {
  text: string;
  language: ResponseCodeLanguage;
}

// The code editor colours no text of more lines than this, while a JSON model
// would still be copied whole to the JSON worker (seconds for a 10 MB answer)
// only to check text that is known to parse: such text is shown as plain text.
const EDITOR_TOKENIZED_LINES = 300_000;

function hasMoreLinesThan(text: string, lines: number): boolean {
  let from = 0;
  for (let count = 0; count < lines; count += 1) {
    const lineFeed = text.indexOf('\n', from);
    if (lineFeed === -1) return false;
    from = lineFeed + 1;
  }
  return true;
}

/**
 * What the Response view shows: a body that strict JSON accepts,
 * pretty-printed, whatever its content type says; any other body as it came.
 */
export function formattedBodyText(body: string): ResponseBodyText {
  const pretty = body === '' ? null : prettyJsonStrict(body);
  if (pretty !== null) return { text: pretty, language: hasMoreLinesThan(pretty, EDITOR_TOKENIZED_LINES) ? 'plaintext' : 'json' };
  return body === '' ? { text: EMPTY_BODY_TEXT, language: 'plaintext' } : { text: body, language: 'plaintext' };
}

/** What the Response view shows while an example's response is edited: the body as stored. */
export function editableBodyText(response: Pick<StoredResponseInfo, 'body' | 'contentType'>): ResponseBodyText {
  return { text: response.body, language: response.contentType.toLowerCase().includes('json') ? 'json' : 'plaintext' };
}
