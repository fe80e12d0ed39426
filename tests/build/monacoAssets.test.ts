import { describe, expect, it } from 'vitest';
import { firstEditorFiles, monacoAssetFiles } from '../../tools/monacoAssets.mjs';

describe('the code editor copy in the app assets', () => {
  const files = monacoAssetFiles();

  it('holds the loader, the editor core, its stylesheet and the editor and JSON workers', () => {
    expect(files).toEqual(expect.arrayContaining(['loader.js', 'editor/editor.main.js', 'editor/editor.main.css', 'nls.messages-loader.js']));
    expect(files.some((file) => /^assets\/editor\.worker-/.test(file))).toBe(true);
    expect(files.some((file) => /^assets\/json\.worker-/.test(file))).toBe(true);
    expect(files.some((file) => /^jsonMode-/.test(file))).toBe(true);
  });

  it('leaves out language packs, other language services and unused tokenisers', () => {
    for (const excluded of [/^nls\.messages\.[a-z-]+\.js\.js$/, /^assets\/(ts|css|html)\.worker-/, /^(cssMode|htmlMode)-/, /^(abap|sql|yaml|cpp)-/]) {
      expect(files.filter((file) => excluded.test(file))).toEqual([]);
    }
  });

  it('holds the tokenisers of the shown languages with what they load', () => {
    for (const language of ['shell', 'python', 'java', 'csharp', 'go', 'php', 'ruby', 'swift', 'kotlin', 'dart', 'rust', 'typescript', 'javascript']) {
      expect(files.some((file) => file.startsWith(`${language}-`))).toBe(true);
    }
  });
});

describe('the files the first editor waits for', () => {
  const files = firstEditorFiles();

  it('starts with the loader and the core entry, then the rest of what the JSON body needs', () => {
    expect(files.slice(0, 3)).toEqual(['loader.js', 'editor/editor.main.js', expect.stringMatching(/^editor\.api-.*\.js$/)]);
    expect(files).toEqual(expect.arrayContaining(['editor/editor.main.css', 'nls.messages-loader.js']));
    expect(files.some((file) => /^jsonMode-/.test(file))).toBe(true);
  });

  it('names only copied files, once each, without workers or other languages', () => {
    expect(new Set(files).size).toBe(files.length);
    expect(files.filter((file) => !monacoAssetFiles().includes(file))).toEqual([]);
    expect(files.filter((file) => /\.worker-|tsMode|^basic-languages\/(?!monaco\.contribution)/.test(file))).toEqual([]);
  });
});
