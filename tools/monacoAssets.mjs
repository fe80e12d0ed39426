// Copies the code editor's AMD build into the app's own assets, trimmed to
// what the app loads: the loader, the editor core with its stylesheet, the
// editor and JSON workers, and the tokenisers of the languages the app shows.
// Language packs and the other language services' workers stay out; so the
// editor never has to fetch anything from outside the application.
import { existsSync, readFileSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, posix } from 'node:path';
import { asciiOnlyScript } from './asciiScript.mjs';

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

const read = (vsDir, file) => readFileSync(join(vsDir, file), 'utf8');

/** The modules a file's `define(...)` header names, as files relative to vs/. */
function staticDependencies(vsDir, file) {
  const header = /define\("[^"]*",\[([^\]]*)\]/.exec(read(vsDir, file).slice(0, 4000));
  if (!header) return [];
  return [...header[1].matchAll(/"([^"]+)"/g)]
    .map((match) => match[1])
    .filter((name) => name.startsWith('.') || name.startsWith('vs/'))
    .map((name) => name.replace(/!$/, ''))
    .map((name) => (name.startsWith('vs/') ? name.slice(3) : posix.join(posix.dirname(file), name)))
    .map((name) => `${name}.js`);
}

/** Modules a file loads on demand through `require([...])`, and the workers it names. */
function lazyReferences(vsDir, file) {
  const text = read(vsDir, file);
  const modules = [...text.matchAll(/\(\["(\.{1,2}\/[^"]+)"\]/g)].map((match) => posix.join(posix.dirname(file), match[1]) + '.js');
  const workers = [...text.matchAll(/toUrl\("([^"]+\.worker-[^"]+\.js)"\)/g)].map((match) => posix.join(posix.dirname(file), match[1]));
  return { modules, workers };
}

/** The chunk that the basic-languages table loads for a language id. */
function basicLanguageChunk(vsDir, language) {
  const table = read(vsDir, 'basic-languages/monaco.contribution.js');
  const entry = new RegExp(`id:"${language}"[^]*?loader:\\(\\)=>new Promise\\(\\([a-z],[a-z]\\)=>[a-z]\\(\\["(\\.\\./[^"]+)"\\]`).exec(table);
  return entry ? posix.join('basic-languages', entry[1]) + '.js' : null;
}

/** The language services with their own modes whose chunks match `pattern`. */
function modeChunks(vsDir, pattern) {
  return staticDependencies(vsDir, 'editor/editor.main.js')
    .filter((dep) => dep.startsWith('monaco.contribution-'))
    .flatMap((contribution) => lazyReferences(vsDir, contribution).modules)
    .filter((module) => pattern.test(module));
}

/** `roots` with every module they load, and the workers that `wantedWorker` keeps. */
function closure(vsDir, roots, wantedWorker = () => false) {
  const files = new Set();
  const pending = [...roots];
  while (pending.length > 0) {
    const file = posix.normalize(pending.pop());
    if (files.has(file)) continue;
    if (!existsSync(join(vsDir, file))) throw new Error(`code editor asset missing: ${file}`);
    files.add(file);
    pending.push(...staticDependencies(vsDir, file));
    for (const worker of lazyReferences(vsDir, file).workers) {
      if (wantedWorker(worker)) files.add(posix.normalize(worker));
    }
  }
  return files;
}

/** Every file of vs/ the trimmed copy holds, relative to vs/, sorted. */
export function monacoAssetFiles(vsDir = monacoVsDir(), languages = codeEditorLanguages) {
  const roots = ['loader.js', 'editor/editor.main.css', 'editor/editor.main.js'];
  for (const language of languages) {
    const chunk = basicLanguageChunk(vsDir, language);
    if (chunk) roots.push(chunk);
  }
  // The language services with their own modes: JSON (diagnostics through its
  // worker) and TypeScript/JavaScript (colouring only; its worker is switched
  // off by the editor wrapper and not copied).
  roots.push(...modeChunks(vsDir, /^(jsonMode|tsMode)-/));
  return [...closure(vsDir, roots, (worker) => /\/(editor|json)\.worker-/.test(worker))].sort();
}

/**
 * What the first editor of the page waits for: the loader, the editor core
 * with everything it loads, its stylesheet and the JSON mode (the body is
 * JSON). The loader and the core's entry come first, since each starts the
 * next step; then the largest first, so the longest transfer starts early.
 * Workers are left out: a worker fetches its own script.
 */
export function firstEditorFiles(vsDir = monacoVsDir()) {
  const first = ['loader.js', 'editor/editor.main.js'];
  const roots = [...first, 'editor/editor.main.css', ...modeChunks(vsDir, /^jsonMode-/)];
  const rest = [...closure(vsDir, roots)].filter((file) => !first.includes(file));
  const size = (file) => statSync(join(vsDir, file)).size;
  return [...first, ...rest.sort((a, b) => size(b) - size(a) || a.localeCompare(b))];
}

const contentTypes = { '.js': 'text/javascript', '.css': 'text/css' };

/** Vite plugin: emits the trimmed copy into the build and serves it in development. */
export function monacoAssetsPlugin() {
  const vsDir = monacoVsDir();
  let files = [];
  return {
    name: 'vorq-monaco-assets',
    // The page fetches these beside the loader when the first editor renders,
    // instead of one after another as each module names the next.
    config() {
      return { define: { __CODE_EDITOR_FIRST_FILES__: JSON.stringify(firstEditorFiles(vsDir)) } };
    },
    buildStart() {
      files = monacoAssetFiles(vsDir);
    },
    generateBundle() {
      for (const file of files) {
        let source = readFileSync(join(vsDir, file));
        if (file.endsWith('.js')) {
          const escaped = asciiOnlyScript(source.toString('utf8'));
          if (escaped.kept) this.warn(`${file} keeps its characters beyond ASCII: ${escaped.kept}`);
          source = escaped.code;
        }
        this.emitFile({ type: 'asset', fileName: `${codeEditorAssetDir}/${file}`, source });
      }
    },
    configureServer(server) {
      const served = new Set(monacoAssetFiles(vsDir));
      const prefix = `/${codeEditorAssetDir}/`;
      server.middlewares.use((request, response, next) => {
        const path = (request.url ?? '').split('?')[0];
        if (!path.startsWith(prefix)) return next();
        const file = path.slice(prefix.length);
        if (!served.has(file)) return next();
        response.setHeader('Content-Type', contentTypes[posix.extname(file)] ?? 'application/octet-stream');
        response.end(readFileSync(join(vsDir, file)));
      });
    },
  };
}
