import { describe, expect, it } from 'vitest';
import { editableBodyText, formattedBodyText } from './responseBodyText';

describe('formattedBodyText', () => {
  it('shows JSON of more lines than the editor colours as plain text, smaller JSON in JSON mode', () => {
    const small = `[${Array(1000).fill(1).join(',')}]`;
    const huge = `[${Array(300_000).fill(1).join(',')}]`;
    expect(formattedBodyText(small).language).toBe('json');
    const shown = formattedBodyText(huge);
    expect(shown.language).toBe('plaintext');
    expect(shown.text.startsWith('[\n  1,\n  1,')).toBe(true);
  });
});

describe('editableBodyText', () => {
  it.each([
    ['application/json; charset=utf-8', 'json'],
    ['application/problem+JSON', 'json'],
    ['text/plain', 'plaintext'],
    ['', 'plaintext'],
  ])('a body labelled %s is edited in %s mode, as stored', (contentType, language) => {
    expect(editableBodyText({ body: '{"a":1}', contentType })).toEqual({ text: '{"a":1}', language });
  });
});
