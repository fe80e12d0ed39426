// Builds the app's own code editor module (tools/codeEditor/editorMain.js)
// into one AMD module named `vs/editor/editor.main` with its stylesheet, in
// place of the editor package's prebuilt one, which carries every
// contribution of the editor (diff editor, inline completions, code lens,
// sticky scroll and more) and costs the first editor most of its load.
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const entry = fileURLToPath(new URL('./editorMain.js', import.meta.url));

export function monacoEsmDir() {
  const require = createRequire(import.meta.url);
  return join(dirname(require.resolve('monaco-editor/package.json')), 'esm');
}

const sideEffectImport = /^import '(\.{1,2}\/[^']+)';\n/gm;

/**
 * The editor's contributions: what its `editor.all` and `editor.main` modules
 * import for their side effects (registering commands, widgets, styles and
 * languages), apart from the set-up of the API itself.
 */
function editorContributions(esmDir) {
  const contributions = new Set();
  for (const module of ['vs/editor/editor.all.js', 'vs/editor/editor.main.js']) {
    const file = join(esmDir, module);
    for (const match of readFileSync(file, 'utf8').matchAll(sideEffectImport)) contributions.add(resolve(dirname(file), match[1]));
  }
  contributions.delete(join(esmDir, 'vs/editor/internal/initialize.js'));
  return contributions;
}

/**
 * Many of the editor's own modules import every contribution for their side
 * effects; those imports are dropped, so only the ones the entry names stay.
 * The language services' own worker factories (`new Worker(new URL(...))`)
 * are dropped too: the entry's `MonacoEnvironment` makes every worker, and
 * left in, the bundler would build a second copy of each worker.
 */
function onlyListedContributions(esmDir) {
  const contributions = editorContributions(esmDir);
  const ownWorkerFactory = /^\s*createWorker: \(\) => new Worker\(new URL\([^)]*\)[^)]*\),\n/m;
  return {
    name: 'vorq-code-editor-contributions',
    transform(code, id) {
      if (!id.startsWith(esmDir) || !id.endsWith('.js')) return null;
      const kept = code
        .replace(sideEffectImport, (line, specifier) => (contributions.has(resolve(dirname(id), specifier)) ? '' : line))
        .replace(ownWorkerFactory, '');
      return kept === code ? null : { code: kept, map: null };
    },
  };
}

/**
 * The API's diff editors are never made by the app; their widgets (with the
 * diff computation, the accessible diff viewer and the multi-file view) are
 * replaced by classes that say so if one ever is.
 */
function withoutDiffEditors(esmDir) {
  const stubs = new Map([
    [join(esmDir, 'vs/editor/browser/widget/diffEditor/diffEditorWidget.js'), 'DiffEditorWidget'],
    [join(esmDir, 'vs/editor/browser/widget/multiDiffEditor/multiDiffEditorWidget.js'), 'MultiDiffEditorWidget'],
  ]);
  return {
    name: 'vorq-code-editor-without-diff-editors',
    load(id) {
      const name = stubs.get(id);
      if (!name) return null;
      return `export class ${name} { constructor() { throw new Error('the app\\'s code editor has no diff editor'); } }`;
    },
  };
}

const languagesModule = 'virtual:code-editor-languages';

/** The module that registers the tokenisers of `languages` that have one of their own. */
function languageRegistrations(esmDir, languages) {
  const contribution = (language) => join(esmDir, `vs/basic-languages/${language}/${language}.contribution.js`);
  return {
    name: 'vorq-code-editor-languages',
    resolveId: (id) => (id === languagesModule ? `\0${languagesModule}` : null),
    load(id) {
      if (id !== `\0${languagesModule}`) return null;
      return languages
        .filter((language) => existsSync(contribution(language)))
        .map((language) => `import ${JSON.stringify(contribution(language))};`)
        .join('\n');
    },
  };
}

/**
 * Bundles the module. `workers` names the worker scripts, relative to `vs/`,
 * that the module's `MonacoEnvironment` starts ({ editor, json });
 * `languages` the editor language ids whose tokenisers it registers.
 * Returns { script, stylesheet } as text.
 */
export async function buildCodeEditorModule(workers, languages) {
  const esmDir = monacoEsmDir();
  const output = await build({
    configFile: false,
    logLevel: 'warn',
    root: dirname(entry),
    define: { __CODE_EDITOR_WORKERS__: JSON.stringify(workers), 'process.env.NODE_ENV': '"production"' },
    plugins: [onlyListedContributions(esmDir), withoutDiffEditors(esmDir), languageRegistrations(esmDir, languages)],
    build: {
      write: false,
      minify: true,
      reportCompressedSize: false,
      lib: { entry, formats: ['iife'], name: 'vqCodeEditor', fileName: () => 'editor.main.js', cssFileName: 'editor.main' },
      rolldownOptions: {
        output: {
          // The bundle runs as the script's own top-level code, an
          // immediately invoked function that the engine compiles while the
          // script streams in; a named AMD module after it hands the
          // namespace to the editor's loader as `vs/editor/editor.main`.
          footer: 'define("vs/editor/editor.main",["require"],function(amdRequire){return vqCodeEditor.installEditor(amdRequire)});',
        },
      },
    },
  });
  const files = (Array.isArray(output) ? output : [output]).flatMap((result) => result.output);
  const text = (name) => {
    const file = files.find((candidate) => candidate.fileName === name);
    if (!file) throw new Error(`code editor build: ${name} missing (got ${files.map((candidate) => candidate.fileName).join(', ')})`);
    return file.type === 'chunk' ? file.code : String(file.source);
  };
  return { script: text('editor.main.js'), stylesheet: text('editor.main.css') };
}
