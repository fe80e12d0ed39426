import { describe, expect, it } from 'vitest';
import { startAppFromStartUpScript } from '../../tools/firstScreen.mjs';

const page = (head: string) => `<!doctype html><html><head>${head}<link rel="stylesheet" crossorigin href="./assets/index-b.css"></head><body><script>start()</script></body></html>`;
const entryTag = '<script type="module" crossorigin src="./assets/index-a.js"></script>';

describe('the built page hands its app code to the start-up script', () => {
  it('turns the entry tag into a preload the start-up script finds, and keeps the rest', () => {
    expect(startAppFromStartUpScript(page(entryTag))).toBe(
      page('<link rel="modulepreload" crossorigin href="./assets/index-a.js" data-app-entry>'),
    );
  });

  it.each([
    { entries: 0, html: page('') },
    { entries: 2, html: page(entryTag + entryTag) },
  ])('refuses a page with $entries entry tags', ({ html, entries }) => {
    expect(() => startAppFromStartUpScript(html)).toThrow(`${entries} entry scripts`);
  });
});
