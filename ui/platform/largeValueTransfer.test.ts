import { describe, expect, it } from 'vitest';
import { batchesOf, detachLongTexts, reattachTexts } from './largeValueTransfer';

const long = (fill: string, length = 5000) => fill.repeat(Math.ceil(length / fill.length)).slice(0, length);

/** What the page ends up with: the outline and each batch copied as a worker's messages are. */
function sendInSteps(value: unknown, batchSize: number): { received: unknown; batches: number } {
  const batches = batchesOf(detachLongTexts(value), batchSize);
  const received = structuredClone(value);
  for (const batch of batches) reattachTexts(received, structuredClone(batch));
  return { received, batches: batches.length };
}

describe('moving a large value in steps', () => {
  it('gives back exactly the parsed value: texts in lists, nested members, odd member names, non-ASCII text', () => {
    const text = JSON.stringify({
      status: true,
      data: {
        id: 7,
        projects: [
          {
            name: 'Shop',
            folders: [{ requests: [{ body: long('{"a":1}'), url: 'https://x.test' }, { body: long('Grüße 👋 ') }] }],
            '0': long('zero'),
            '__proto__': long('proto'),
            'a.b': [long('x'), 'short', null, 3, [long('y')]],
          },
        ],
      },
    });
    const { received, batches } = sendInSteps(JSON.parse(text), 12_000);
    expect(JSON.stringify(received)).toBe(text);
    expect(batches).toBeGreaterThan(1);
  });

  it('keeps short texts and a value that is itself a text in the outline', () => {
    const value = { a: 'short', b: [1, 'two'] };
    expect(detachLongTexts(value)).toEqual([]);
    expect(value).toEqual({ a: 'short', b: [1, 'two'] });
    expect(detachLongTexts(long('t'))).toEqual([]);
  });
});
