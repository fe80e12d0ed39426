/** The body parsed as JSON when the content type says JSON, else the text. */
export function readReplyBody(contentType: string | undefined, text: string): unknown {
  if (!text || !(contentType ?? '').toLowerCase().includes('application/json')) return text;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return text;
  }
}
