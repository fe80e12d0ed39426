// @vitest-environment node
// A JSON key may be any word, a keyword of the target included: the models
// must still compile. Each target gets a sample whose keys are its keywords,
// both as member names and (through nested objects) as type names; the code
// is compiled where the toolchain is on this machine and parsed with the
// language's grammar otherwise, and no declared name may be a keyword.
import { execFile } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { Language, Parser, type Node } from 'web-tree-sitter';
import { generateModels, writeModels } from './generateModels';
import { modelTargets, type ModelTargetId } from './modelSamples';

const run = promisify(execFile);
const require = createRequire(import.meta.url);
const wasmDir = join(dirname(require.resolve('tree-sitter-wasms/package.json')), 'out');

const words = (text: string) => text.trim().split(/\s+/);

/** Reserved words of each language, as its reference lists them (strict, reserved for future use, and the contextual ones a member or type name may not take). */
type Target = Exclude<ModelTargetId, 'schema'>;

const keywords: Record<Target, string[]> = {
  typescript: words(`break case catch class const continue debugger default delete do else enum export extends false finally for
    function if import in instanceof new null return super switch this throw true try typeof var void while with as implements
    interface let package private protected public static yield any boolean constructor declare get module require number set
    string symbol type from of await async`),
  python: words(`False None True and as assert async await break class continue def del elif else except finally for from global
    if import in is lambda nonlocal not or pass raise return try while with yield`),
  go: words(`break case chan const continue default defer else fallthrough for func go goto if import interface map package range
    return select struct switch type var`),
  swift: words(`associatedtype class deinit enum extension fileprivate func import init inout internal let open operator private
    precedencegroup protocol public rethrows static struct subscript typealias var break case catch continue default defer do
    else fallthrough for guard if in repeat return throw switch where while Any as await false is nil self Self super throws
    true try`),
  kotlin: words(`as break class continue do else false for fun if in interface is null object package return super this throw
    true try typealias typeof val var when while`),
  java: words(`abstract assert boolean break byte case catch char class const continue default do double else enum extends final
    finally float for goto if implements import instanceof int interface long native new package private protected public return
    short static strictfp super switch synchronized this throw throws transient try void volatile while true false null`),
  csharp: words(`abstract as base bool break byte case catch char checked class const continue decimal default delegate do double
    else enum event explicit extern false finally fixed float for foreach goto if implicit in int interface internal is lock long
    namespace new null object operator out override params private protected public readonly ref return sbyte sealed short sizeof
    stackalloc static string struct switch this throw true try typeof uint ulong unchecked unsafe ushort using virtual void
    volatile while`),
  dart: words(`assert break case catch class const continue default do else enum extends false final finally for if in is new null
    rethrow return super switch this throw true try var void while with`),
  rust: words(`as break const continue crate else enum extern false fn for if impl in let loop match mod move mut pub ref return
    self Self static struct super trait true type unsafe use where while async await dyn abstract become box do final gen macro
    override priv try typeof unsized virtual yield`),
  ruby: words(`BEGIN END alias and begin break case class def defined? do else elsif end ensure false for if in module next nil not
    or redo rescue retry return self super then true undef unless until when while yield __FILE__ __LINE__ __ENCODING__`),
  php: words(`abstract and array as break callable case catch class clone const continue declare default do echo else elseif
    empty enddeclare endfor endforeach endif endswitch endwhile enum eval exit extends final finally fn for foreach function global
    goto if implements include include_once instanceof insteadof interface isset list match namespace new or print private
    protected public readonly require require_once return static switch throw trait try unset use var while xor yield int float
    bool string true false null void iterable object mixed never self parent`),
};

/** Words a member may take but a type may not. */
const typeKeywords: Partial<Record<Target, string[]>> = {
  java: words('var yield record sealed permits'),
  dart: words(`abstract as covariant deferred dynamic export extension external factory Function get implements import interface
    late library mixin operator part required set static typedef`),
};

/** Every key a keyword, holding an object of its own shape, so it names both a member and a type. */
function keywordSample(list: string[]): string {
  return JSON.stringify(Object.fromEntries(list.map((word, index) => [word, { [word]: index % 2 === 0, [`n${index}`]: index }])));
}

interface Check {
  /** Declarations whose first group is the name of a type. */
  types: RegExp[];
  /** Declarations whose first group is the name of a member. */
  members: RegExp[];
  /** Compiles or parses the code; returns why it cannot run here, or null. */
  build: (code: string, dir: string) => Promise<string | null>;
  caseInsensitive?: boolean;
}

async function available(command: string, args: string[]): Promise<boolean> {
  try {
    await run(command, args, { timeout: 30_000 });
    return true;
  } catch {
    return false;
  }
}

/** Runs a command on the code written to a file; null once it succeeded, the reason when the command is missing. */
function compiler(file: string, command: string, args: (path: string, dir: string) => string[], prepare = (code: string) => code) {
  return async (code: string, dir: string): Promise<string | null> => {
    if (!(await available(command, ['--version'])) && !(await available(command, ['-version']))) return `${command} is not installed`;
    const path = join(dir, file);
    await writeFile(path, prepare(code));
    await run(command, args(path, dir), { cwd: dir, timeout: 120_000 });
    return null;
  };
}

const parsers = new Map<string, Parser>();

function errorNodes(node: Node, found: string[] = []): string[] {
  if (node.isError || node.isMissing) found.push(`${node.type} at ${node.startPosition.row + 1}: ${node.text.slice(0, 80)}`);
  for (const child of node.children) if (child) errorNodes(child, found);
  return found;
}

/** Where no compiler is installed the language's grammar must read the code without an error. */
function grammar(wasm: string) {
  return async (code: string): Promise<string | null> => {
    const parser = parsers.get(wasm)!;
    expect(errorNodes(parser.parse(code)!.rootNode)).toEqual([]);
    return null;
  };
}

/** Java: one file per class, as the generator marks them. */
async function buildJava(code: string, dir: string): Promise<string | null> {
  if (!(await available('javac', ['-version']))) return 'javac is not installed';
  const files = code.split(/^\/\/ (\w+\.java)$/m).slice(1);
  const paths: string[] = [];
  for (let i = 0; i < files.length; i += 2) {
    paths.push(join(dir, files[i]!));
    await writeFile(paths.at(-1)!, files[i + 1]!);
  }
  await run('javac', ['-d', join(dir, 'classes'), ...paths], { cwd: dir, timeout: 120_000 });
  return null;
}

/** Rust without the serde crates: derives and attributes go, the names stay. */
function withoutSerde(code: string): string {
  const body = code
    .replace(/^use serde::.*$/m, '')
    .replace(/^\s*#\[(derive|serde)\(.*\)\]$/gm, '');
  return `#![allow(dead_code)]\nmod serde_json { pub type Value = (); }\n${body}`;
}

const checks: Record<Target, Check> = {
  typescript: {
    types: [/\b(?:interface|type|enum|class) (\w+)/g],
    members: [],
    build: compiler('models.ts', join(dirname(require.resolve('typescript/package.json')), 'bin', 'tsc'), (path) => ['--noEmit', '--strict', path]),
  },
  python: {
    types: [/^class (\w+)/gm],
    members: [/^ {4}(\w+):/gm],
    build: compiler('models.py', 'python3', (path) => ['-m', 'py_compile', path]),
  },
  go: {
    types: [/^type (\w+)/gm],
    members: [/^\t(\w+)\s/gm],
    build: compiler('models.go', 'gofmt', (path) => ['-e', path]),
  },
  swift: { types: [/\b(?:struct|class|enum) (\w+)/g], members: [/\b(?:let|var) (\w+)\s*:/g], build: grammar('tree-sitter-swift.wasm') },
  kotlin: { types: [/\bclass (\w+)/g], members: [/\b(?:val|var) (\w+)\s*:/g], build: grammar('tree-sitter-kotlin.wasm') },
  java: { types: [/\b(?:class|enum) (\w+)/g], members: [/^ {4}private \S+ (\w+);/gm], build: buildJava },
  csharp: { types: [/\b(?:class|enum) (\w+)/g], members: [/public \S+ (\w+) \{ get; set; \}/g], build: grammar('tree-sitter-c_sharp.wasm') },
  dart: { types: [/\b(?:class|enum) (\w+)/g], members: [/^ {4}final \S+ (\w+);/gm], build: grammar('tree-sitter-dart.wasm') },
  rust: {
    types: [/\bpub (?:struct|enum|type) (\w+)/g],
    members: [/^ {4}pub (\w+):/gm],
    build: compiler('models.rs', 'rustc', (path, dir) => ['--edition', '2021', '--crate-type', 'lib', '--emit', 'metadata', '--out-dir', dir, path], withoutSerde),
  },
  ruby: { types: [/^class (\w+)/gm], members: [], build: compiler('models.rb', 'ruby', (path) => ['-c', path]) },
  php: { types: [/^class (\w+)/gm], members: [/\bfunction (\w+)\(/g], build: compiler('models.php', 'php', (path) => ['-l', path]), caseInsensitive: true },
};

let dir = '';

beforeAll(async () => {
  dir = await mkdtemp(join(tmpdir(), 'vorq-models-'));
  await Parser.init();
  for (const wasm of ['tree-sitter-swift.wasm', 'tree-sitter-kotlin.wasm', 'tree-sitter-c_sharp.wasm', 'tree-sitter-dart.wasm']) {
    const parser = new Parser();
    parser.setLanguage(await Language.load(join(wasmDir, wasm)));
    parsers.set(wasm, parser);
  }
});

afterAll(async () => {
  await rm(dir, { recursive: true, force: true });
});

describe('models of keys that are keywords', () => {
  it.concurrent.each(Object.keys(keywords) as Target[])('%s renames every keyword and compiles', async (target) => {
    const list = keywords[target];
    const code = await writeModels(target, [{ name: 'Root', sample: keywordSample(list) }]);
    const { types, members, build, caseInsensitive } = checks[target];
    const fold = (word: string) => (caseInsensitive ? word.toLowerCase() : word);
    const found = (patterns: RegExp[]) => patterns.flatMap((pattern) => [...code.matchAll(pattern)].map((match) => match[1]!));
    const reserved = (extra: string[]) => {
      const set = new Set([...list, ...extra].map(fold));
      return (name: string) => set.has(fold(name));
    };
    const typeNames = found(types);
    expect(typeNames.length).toBeGreaterThan(list.length);
    expect(typeNames.filter(reserved(typeKeywords[target] ?? [])).join(' ')).toBe('');
    expect(found(members).filter(reserved([])).join(' ')).toBe('');
    const targetDir = await mkdtemp(join(dir, `${target}-`));
    const skipped = await build(code, targetDir);
    if (skipped !== null) console.warn(`${target} models only checked by name: ${skipped}`);
  });
});

describe('models of the JSON text null', () => {
  // Like any sample that holds no object, null is named only by the targets that write a top-level alias.
  const aliasing = new Set<ModelTargetId>(['typescript', 'go', 'swift', 'kotlin', 'rust']);
  it.each(modelTargets.map(({ id }) => id))('%s generates without failing', async (target) => {
    const text = await generateModels({ target, sources: [{ name: 'Root', kind: 'response', text: ' null ' }] });
    expect(text).not.toBeNull();
    if (aliasing.has(target)) expect(text).toMatch(/Root/);
  });
});
