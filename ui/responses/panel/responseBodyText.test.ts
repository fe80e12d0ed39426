import { describe, expect, it } from 'vitest';
import type { PiecedText } from '../../kit';
import { editableBodyText, formattedBodyText } from './responseBodyText';

describe('formattedBodyText', () => {
  it('shows JSON of more lines than the editor colours as plain text, smaller JSON in JSON mode', () => {
    const small = `[${Array(1000).fill(1).join(',')}]`;
    const huge = `[${Array(300_000).fill(1).join(',')}]`;
    expect(formattedBodyText({ body: small }).language).toBe('json');
    const shown = formattedBodyText({ body: huge });
    expect(shown.language).toBe('plaintext');
    expect(String(shown.text).startsWith('[\n  1,\n  1,')).toBe(true);
  });

  it('hands a large answer over in pieces that the editor indexes in 16 bits, together the pretty text', () => {
    const items = Array.from({ length: 20_000 }, (_, id) => ({ id, name: `item ${id}`, note: 'é €' }));
    const shown = formattedBodyText({ body: JSON.stringify({ items }) });
    const expected = JSON.stringify({ items }, null, 2);
    expect(typeof shown.text).not.toBe('string');
    const { pieces } = shown.text as PiecedText;
    expect(pieces.length).toBeGreaterThan(10);
    expect(Math.max(...pieces.map((piece) => piece.length))).toBeLessThan(65_536);
    expect(shown.text.length).toBe(expected.length);
    expect(pieces.join('')).toBe(expected);
  });

  it.each([
    ['an empty body', '', 'Empty response body.'],
    ['a body that is no strict JSON', '{"a":1,}', '{"a":1,}'],
  ])('shows %s as plain text', (_name, body, text) => {
    expect(formattedBodyText({ body })).toEqual({ text, language: 'plaintext' });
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
