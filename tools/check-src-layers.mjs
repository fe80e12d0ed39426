// Fails when a back-end module (a folder of src/) includes a header of a
// module on its own layer or above. Product modules link no GTK: only the
// shell may include GTK, GDK or WebKit headers. Run by CTest.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';

// Lowest first; modules on one layer do not include each other.
const LAYERS = [['util'], ['request_log', 'response_display'], ['http'], ['download', 'update'], ['lib'], ['shell'], ['main']];
const rank = new Map(LAYERS.flatMap((modules, index) => modules.map((module) => [module, index])));
const srcRoot = resolve(dirname(new URL(import.meta.url).pathname), '..', 'src');

function* sourceFiles(dir) {
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) yield* sourceFiles(path);
    else if (/\.(h|cpp|in)$/.test(name)) yield path;
  }
}

const problems = [];
for (const module of rank.keys()) {
  for (const file of sourceFiles(join(srcRoot, module))) {
    const text = readFileSync(file, 'utf8');
    for (const [, header] of text.matchAll(/^\s*#\s*include\s+["<]([^">]+)[">]/gm)) {
      const where = `src/${relative(srcRoot, file)} includes "${header}"`;
      const other = header.split('/')[0];
      if (header.includes('/') && rank.has(other) && other !== module && rank.get(other) >= rank.get(module)) {
        problems.push(`${where}: '${other}' is not below '${module}'`);
      }
      if (module !== 'shell' && /^(gtk|gdk|webkit2|JavaScriptCore)\//.test(header)) {
        problems.push(`${where}: only the shell uses GTK and WebKit`);
      }
    }
  }
}

for (const dir of readdirSync(srcRoot)) {
  if (statSync(join(srcRoot, dir)).isDirectory() && !rank.has(dir)) {
    problems.push(`src/${dir} is on no layer: add it to LAYERS in tools/check-src-layers.mjs`);
  }
}

if (problems.length > 0) {
  console.error(problems.join('\n'));
  process.exit(1);
}
console.log(`src/: ${rank.size} modules, every include points down a layer`);
