// Scripts served with every character beyond ASCII written as a \u escape.
// The page's engine keeps a script's text for as long as its functions live:
// an ASCII script is kept once, as the bytes that came in, while a single
// character beyond Latin-1 makes it decode the whole script into a second
// copy of two bytes a character (the code editor's 3.7 MB core, which holds
// a few hundred such characters in its strings, costs 7 MiB more that way).
import { parseAst } from 'vite';

const BEYOND_ASCII = /[^\x00-\x7f]/;
const LINE_SEPARATORS = /[\u2028\u2029]/;
// Half of a character beyond the Basic Multilingual Plane.
const ASTRAL = /[\ud800-\udfff]/;

/**
 * Why escaping could change what the script does, or null when it cannot.
 * An escape means the same character inside a string, an untagged template
 * and a regular expression, but not everywhere: a tagged template sees its
 * raw text, a character of an identifier beyond the Basic Multilingual
 * Plane has no \u escape of four digits, and a line separator that ends a
 * comment would no longer end it.
 */
function escapeHazard(code) {
  if (LINE_SEPARATORS.test(code)) return 'a line or paragraph separator';
  let hazard = null;
  const visit = (node) => {
    if (hazard !== null || node === null || typeof node !== 'object') return;
    if (Array.isArray(node)) {
      for (const child of node) visit(child);
      return;
    }
    if (node.type === 'TaggedTemplateExpression' && node.quasi.quasis.some((quasi) => BEYOND_ASCII.test(quasi.value.raw))) {
      hazard = 'a tagged template with characters beyond ASCII';
    } else if ((node.type === 'Identifier' || node.type === 'PrivateIdentifier') && ASTRAL.test(node.name)) {
      hazard = `the identifier ${node.name}`;
    }
    for (const key of Object.keys(node)) if (key !== 'type') visit(node[key]);
  };
  visit(parseAst(code));
  return hazard;
}

/**
 * The script with each UTF-16 code unit beyond ASCII written as \uXXXX, or
 * the script unchanged (with the reason) where that could change what it does.
 */
export function asciiOnlyScript(code) {
  if (!BEYOND_ASCII.test(code)) return { code };
  let hazard;
  try {
    hazard = escapeHazard(code);
  } catch {
    hazard = 'it could not be parsed';
  }
  if (hazard !== null) return { code, kept: hazard };
  return { code: code.replace(new RegExp(BEYOND_ASCII, 'g'), (unit) => `\\u${unit.charCodeAt(0).toString(16).padStart(4, '0')}`) };
}

/**
 * Vite plugin: every script of the build served as ASCII, once the minifier
 * has written the chunks and the other plugins have emitted their scripts
 * (the code editor's files among them).
 */
export function asciiScriptsPlugin() {
  return {
    name: 'vorq-ascii-scripts',
    apply: 'build',
    generateBundle: {
      order: 'post',
      handler(_options, bundle) {
        for (const file of Object.values(bundle)) {
          if (file.type !== 'chunk' && !file.fileName.endsWith('.js')) continue;
          const script = file.type === 'chunk' ? file.code : Buffer.from(file.source).toString('utf8');
          const escaped = asciiOnlyScript(script);
          if (escaped.kept) this.warn(`${file.fileName} keeps its characters beyond ASCII: ${escaped.kept}`);
          if (file.type === 'chunk') file.code = escaped.code;
          else file.source = escaped.code;
        }
      },
    },
  };
}
