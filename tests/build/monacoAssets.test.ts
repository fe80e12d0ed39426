// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { buildCodeEditorModule } from '../../tools/codeEditor/build.mjs';
import { codeEditorLanguages, codeEditorWorkers, firstEditorFiles, monacoAssetFiles } from '../../tools/monacoAssets.mjs';

describe('the code editor in the app assets', () => {
  it('holds the loader, the app-built editor module with its stylesheet and the editor and JSON workers, nothing else', () => {
    const files = monacoAssetFiles();
    expect(files).toEqual(
      ['loader.js', 'editor/editor.main.js', 'editor/editor.main.css', expect.stringMatching(/^assets\/editor\.worker-.*\.js$/), expect.stringMatching(/^assets\/json\.worker-.*\.js$/)].sort(),
    );
  });

  it('asks for the loader first, then the module and its stylesheet', () => {
    expect(firstEditorFiles()).toEqual(['loader.js', 'editor/editor.main.js', 'editor/editor.main.css']);
  });
});

describe('the app-built editor module', async () => {
  const { script, stylesheet } = await buildCodeEditorModule(codeEditorWorkers(), codeEditorLanguages);

  it('defines vs/editor/editor.main and starts the copied workers', () => {
    expect(script).toMatch(/define\(["`]vs\/editor\/editor\.main["`]/);
    for (const worker of Object.values(codeEditorWorkers())) expect(script).toContain(worker);
    expect(stylesheet).toContain('.monaco-editor');
    expect(stylesheet).toContain('.find-widget');
  });

  it('carries the used contributions and languages, not the others nor any other worker', () => {
    // Command ids and language ids survive minifying.
    for (const kept of ['actions.find', 'editor.action.addSelectionToNextFindMatch', 'editor.action.commentLine', 'editor.action.formatDocument', 'editor.action.triggerSuggest', 'editor.action.gotoLine', 'editor.action.quickCommand', 'editor.fold']) {
      expect(script).toContain(kept);
    }
    for (const language of codeEditorLanguages) expect(script).toContain(`id:\`${language}\``);
    for (const left of ['editor.action.rename', 'editor.action.inlineSuggest.trigger', 'editor.action.showAccessibilityHelp', 'id:`yaml`', 'id:`sql`', 'json.worker.js', 'ts.worker', 'typescriptServices']) {
      expect(script).not.toContain(left);
    }
  });
});
