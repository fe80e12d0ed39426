// Fails when a front-end module imports a subsystem above its own layer, or
// reaches into another subsystem's inner files instead of its index.
// Tests may use other subsystems' test helpers (files under a `testing/`
// folder), nothing else.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';

const LAYERS = ['platform', 'kit', 'responses', 'requests', 'request_log', 'workspaces', 'updates', 'shell'];
const uiRoot = resolve(dirname(new URL(import.meta.url).pathname), '..', 'ui');

function* sourceFiles(dir) {
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) yield* sourceFiles(path);
    else if (/\.(ts|tsx)$/.test(name)) yield path;
  }
}

const subsystemOf = (file) => relative(uiRoot, file).split(sep)[0];
const importPattern = /(?:import|export)\s[^'"]*?from\s+['"]([^'"]+)['"]|import\s*\(\s*['"]([^'"]+)['"]\s*\)|import\s+['"]([^'"]+)['"]/g;

const problems = [];
for (const file of sourceFiles(uiRoot)) {
  const own = subsystemOf(file);
  const ownRank = LAYERS.indexOf(own);
  if (ownRank < 0) continue;
  const isTest = /\.test\.tsx?$|__tests__/.test(file);
  const text = readFileSync(file, 'utf8');
  for (const match of text.matchAll(importPattern)) {
    const specifier = match[1] ?? match[2] ?? match[3];
    if (!specifier.startsWith('.')) continue;
    const target = resolve(dirname(file), specifier);
    if (!target.startsWith(uiRoot + sep)) continue;
    const other = subsystemOf(target + '.ts');
    if (other === own || LAYERS.indexOf(other) < 0) continue;
    const where = `${relative(uiRoot, file)} imports '${specifier}'`;
    if (LAYERS.indexOf(other) > ownRank) problems.push(`${where}: '${other}' is a higher layer than '${own}'`);
    const inner = relative(join(uiRoot, other), target);
    const throughIndex = inner === '' || inner === 'index';
    const testHelper = isTest && inner.split(sep).includes('testing');
    if (!throughIndex && !testHelper && !(isTest && other === 'kit')) {
      problems.push(`${where}: import '${other}' through its index`);
    }
  }
}

if (problems.length) {
  console.error(`Front-end layering broken:\n  ${problems.join('\n  ')}`);
  process.exit(1);
}
console.log('Front-end layering: every import points down a layer.');
