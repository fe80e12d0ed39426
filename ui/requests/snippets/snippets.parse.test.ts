// @vitest-environment node
// No runtime for C#, Swift, Kotlin and Dart here: their snippets are parsed
// with the languages' grammars instead, and every escape in them is checked
// against the language's own list and decoded back to the request's text.
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { Language, Parser, type Node } from 'web-tree-sitter';
import { generateSnippet, type SnippetLanguageId } from './generators';
import { csharpLiteral, dartLiteral, kotlinLiteral, swiftLiteral } from './literals';
import type { SnippetRequest } from './snippetRequest';

const require = createRequire(import.meta.url);
const wasmDir = join(dirname(require.resolve('tree-sitter-wasms/package.json')), 'out');

const hostile = `'"\\ $x \${1+1} $(1+1) #{1+1} \\(x) \`id\` {{v}}\nline\r\u0001\b\f\v\u007f\u0085\u2028\u2029€😀 end\\`;

/** A header a request can carry that still breaks careless literals: token characters in the name, no controls in the value. */
const hostileName = "X-'$x#`|^~!%&*+.";
const hostileValue = `'"\\ $x \${1+1} $(1+1) #{1+1} \\(x) \`id\` {{v}} \u0085\u2028\u2029€😀 end\\`;

const requests: SnippetRequest[] = [
  {
    method: 'POST',
    url: `http://h/${hostile}`,
    // The last two are left out of the code with a note, which must still parse.
    headers: [[hostileName, hostileValue], ['Content-Type', hostileValue], ['X-Refused', hostile], [hostile, 'v']],
    body: hostile,
  },
  { method: 'GET', url: hostile, headers: [], body: null },
];

interface Grammar {
  language: SnippetLanguageId;
  wasm: string;
  literal: (text: string) => string;
  /** Escapes the language defines, as the characters they stand for. */
  escapes: Record<string, string>;
  /** The form of \u escapes: four digits or braces. */
  unicode: 'four' | 'braces' | 'both';
  /** Characters that end a literal when written raw. */
  forbiddenRaw: RegExp;
}

const grammars: Grammar[] = [
  {
    language: 'csharp',
    wasm: 'tree-sitter-c_sharp.wasm',
    literal: csharpLiteral,
    escapes: { "'": "'", '"': '"', '\\': '\\', '0': '\0', a: '\u0007', b: '\b', f: '\f', n: '\n', r: '\r', t: '\t', v: '\v' },
    unicode: 'four',
    forbiddenRaw: /[\n\r\u0085\u2028\u2029]/,
  },
  {
    language: 'swift',
    wasm: 'tree-sitter-swift.wasm',
    literal: swiftLiteral,
    escapes: { '0': '\0', '\\': '\\', t: '\t', n: '\n', r: '\r', '"': '"', "'": "'" },
    unicode: 'braces',
    forbiddenRaw: /[\n\r]/,
  },
  {
    language: 'kotlin',
    wasm: 'tree-sitter-kotlin.wasm',
    literal: kotlinLiteral,
    escapes: { t: '\t', b: '\b', n: '\n', r: '\r', "'": "'", '"': '"', '\\': '\\', $: '$' },
    unicode: 'four',
    forbiddenRaw: /[\n\r]/,
  },
  {
    language: 'dart',
    wasm: 'tree-sitter-dart.wasm',
    literal: dartLiteral,
    escapes: { n: '\n', r: '\r', f: '\f', b: '\b', t: '\t', v: '\v', '"': '"', '\\': '\\', $: '$', "'": "'" },
    unicode: 'both',
    forbiddenRaw: /[\n\r]/,
  },
];

/** Reads a literal back by the language's escape list; throws on an escape it lacks. */
function decode(literal: string, grammar: Grammar): string {
  expect(literal.startsWith('"') && literal.endsWith('"')).toBe(true);
  const inner = literal.slice(1, -1);
  expect(inner).not.toMatch(grammar.forbiddenRaw);
  expect(inner.replace(/\\[\s\S]/g, '')).not.toContain('"');
  return inner.replace(/\\(u\{([0-9A-Fa-f]{1,8})\}|u([0-9A-Fa-f]{4})|[\s\S])/g, (escape, _all, braced?: string, four?: string) => {
    if (braced !== undefined && grammar.unicode !== 'four') return String.fromCodePoint(parseInt(braced, 16));
    if (four !== undefined && grammar.unicode !== 'braces') return String.fromCharCode(parseInt(four, 16));
    const character = escape.slice(1);
    if (!Object.hasOwn(grammar.escapes, character)) throw new Error(`${grammar.language} has no escape ${escape}`);
    return grammar.escapes[character]!;
  });
}

function problemNodes(node: Node, found: string[] = []): string[] {
  if (node.isError || node.isMissing || /interpolat|template_substitution/.test(node.type)) found.push(`${node.type}: ${node.text}`);
  for (const child of node.children) if (child) problemNodes(child, found);
  return found;
}

const parsers = new Map<SnippetLanguageId, Parser>();

beforeAll(async () => {
  await Parser.init();
  for (const grammar of grammars) {
    const parser = new Parser();
    parser.setLanguage(await Language.load(join(wasmDir, grammar.wasm)));
    parsers.set(grammar.language, parser);
  }
});

describe.each(grammars)('$language snippets', (grammar) => {
  it('parse without errors or interpolation', () => {
    for (const request of requests) {
      const code = generateSnippet(grammar.language, request);
      // Top-level statements are not C# a grammar accepts alone; a method body is.
      const source = grammar.language === 'csharp' ? wrapCSharp(code) : code;
      const tree = parsers.get(grammar.language)!.parse(source)!;
      expect(problemNodes(tree.rootNode), code).toEqual([]);
    }
  });

  it('write literals that read back as the exact text', () => {
    for (const text of [hostile, '', '$', '#', '\\', 'a\u0000b']) expect(decode(grammar.literal(text), grammar)).toBe(text);
  });
});

function wrapCSharp(code: string): string {
  const lines = code.split('\n');
  const usings = lines.filter((line) => line.startsWith('using '));
  const statements = lines.filter((line) => !line.startsWith('using '));
  return `${usings.join('\n')}\nclass Snippet {\nstatic async System.Threading.Tasks.Task Main() {\n${statements.join('\n')}\n}\n}\n`;
}
