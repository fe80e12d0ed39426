// @vitest-environment node
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { asciiOnlyScript } from '../../tools/asciiScript.mjs';
import { monacoAssetFiles, monacoVsDir } from '../../tools/monacoAssets.mjs';

// Each case is a script of one arrow function; what that function returns.
const run = (script: string): unknown => (0, eval)(script)();
const script = (body: string) => `(() => { ${body}\n})`;

describe('scripts served as ASCII', () => {
  it.each([
    ['strings, with a pair of surrogates', 'return ["é", "😀", "\\u00e9" + "中"];'],
    ['regular expressions, with and without the unicode flag', 'return [/[é-ü]+/.exec("aéüz")[0], /😀{2}/u.test("😀😀"), /^.$/u.test("😀")];'],
    ['untagged templates', 'const n = 1; return `${n}❰é❱`;'],
    ['identifiers of the Basic Multilingual Plane', 'const À = 2; return { À, é: À + 1 };'],
    ['comments', '/* é 😀 */ return 1; // ü'],
  ])('escapes %s to the same values', (_name, body) => {
    const { code, kept } = asciiOnlyScript(script(body));
    expect(kept).toBeUndefined();
    expect(code).toMatch(/^[\x00-\x7f]*$/);
    expect(run(code)).toEqual(run(script(body)));
  });

  it.each([
    ['a tagged template, whose raw text the tag sees', 'return String.raw`é`;', 'tagged template'],
    ['an identifier beyond the Basic Multilingual Plane', 'const 𝑥 = 1; return 𝑥;', 'identifier'],
    ['a line separator, which may end a comment', 'let x = 1; // a\u2028 x = 2;\nreturn x;', 'separator'],
    ['a script that does not parse', 'return "é" +;', 'parsed'],
  ])('keeps a script with %s as it is, saying why', (_name, body, reason) => {
    const { code, kept } = asciiOnlyScript(script(body));
    expect(code).toBe(script(body));
    expect(kept).toContain(reason);
  });

  it('leaves an ASCII script alone', () => {
    expect(asciiOnlyScript('return "a";')).toEqual({ code: 'return "a";' });
  });

  it('makes every script of the code editor ASCII', () => {
    const vsDir = monacoVsDir();
    for (const file of monacoAssetFiles(vsDir).filter((name) => name.endsWith('.js'))) {
      const { code, kept } = asciiOnlyScript(readFileSync(join(vsDir, file), 'utf8'));
      expect([file, kept]).toEqual([file, undefined]);
      expect(/[^\x00-\x7f]/.test(code)).toBe(false);
    }
  });
});
