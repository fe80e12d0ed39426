// The code editor in the app's own assets: the editor package's AMD loader,
// the app's own build of the module `vs/editor/editor.main` with its
// stylesheet (tools/codeEditor/build.mjs: the editor with only the
// contributions and languages the app uses), and the package's prebuilt
// editor and JSON workers. So the editor never has to fetch anything from
// outside the application.
import { readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, posix } from 'node:path';
import { buildCodeEditorModule } from './codeEditor/build.mjs';

/** Editor languages the app shows (JSON body, snippets, models, responses). */
export const codeEditorLanguages = [
  'json',
  'shell',
  'javascript',
  'typescript',
  'python',
  'java',
  'csharp',
  'go',
  'php',
  'ruby',
  'swift',
  'kotlin',
  'dart',
  'rust',
];

/** Where the copy goes inside the built front end; `codeEditorBaseUrl` names it. */
export const codeEditorAssetDir = 'monaco/vs';

export function monacoVsDir() {
  const require = createRequire(import.meta.url);
  return join(dirname(require.resolve('monaco-editor/package.json')), 'min', 'vs');
}

/** The prebuilt worker scripts the editor starts, relative to vs/. */
export function codeEditorWorkers(vsDir = monacoVsDir()) {
  const scripts = readdirSync(join(vsDir, 'assets'));
  const worker = (name) => {
    const found = scripts.filter((file) => file.startsWith(`${name}.worker-`) && file.endsWith('.js'));
    if (found.length !== 1) throw new Error(`code editor: expected one ${name} worker in ${vsDir}/assets, found ${found.length}`);
    return `assets/${found[0]}`;
  };
  return { editor: worker('editor'), json: worker('json') };
}

const builtFiles = ['editor/editor.main.js', 'editor/editor.main.css'];

/** Every file of vs/ the app's copy holds, relative to vs/, sorted. */
export function monacoAssetFiles(vsDir = monacoVsDir()) {
  return ['loader.js', ...builtFiles, ...Object.values(codeEditorWorkers(vsDir))].sort();
}

/**
 * What the first editor of the page waits for, in the order to ask for it:
 * the loader, the editor module and its stylesheet. Workers are left out: a
 * worker fetches its own script.
 */
export function firstEditorFiles() {
  return ['loader.js', ...builtFiles];
}

const contentTypes = { '.js': 'text/javascript', '.css': 'text/css' };

/** Vite plugin: emits the editor's files into the build and serves them in development. */
export function monacoAssetsPlugin() {
  const vsDir = monacoVsDir();
  let built = null;
  /** The files of vs/ by name, the built module's built once per plugin. */
  const assetFiles = () => {
    built ??= buildCodeEditorModule(codeEditorWorkers(vsDir), codeEditorLanguages).then(({ script, stylesheet }) => {
      const files = new Map(monacoAssetFiles(vsDir).map((file) => [file, () => readFileSync(join(vsDir, file))]));
      files.set('editor/editor.main.js', () => script);
      files.set('editor/editor.main.css', () => stylesheet);
      return files;
    });
    return built;
  };
  return {
    name: 'vorq-monaco-assets',
    // The page fetches these beside the loader when the first editor renders,
    // instead of one after another as each names the next.
    config() {
      return { define: { __CODE_EDITOR_FIRST_FILES__: JSON.stringify(firstEditorFiles()) } };
    },
    async generateBundle() {
      for (const [file, source] of await assetFiles()) {
        this.emitFile({ type: 'asset', fileName: `${codeEditorAssetDir}/${file}`, source: source() });
      }
    },
    configureServer(server) {
      const prefix = `/${codeEditorAssetDir}/`;
      server.middlewares.use((request, response, next) => {
        const path = (request.url ?? '').split('?')[0];
        if (!path.startsWith(prefix)) return next();
        const file = path.slice(prefix.length);
        assetFiles().then((files) => {
          const source = files.get(file);
          if (!source) return next();
          response.setHeader('Content-Type', contentTypes[posix.extname(file)] ?? 'application/octet-stream');
          response.end(source());
        }, next);
      });
    },
  };
}
