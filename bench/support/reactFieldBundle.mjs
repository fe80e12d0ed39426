// The React field floor (reactField.mjs) built into one script, to be run in
// a page written into the window; it sets `window.mountReactField`.
import { resolve } from 'node:path';
import { build } from 'vite';

export async function reactFieldScript() {
  const output = await build({
    configFile: false,
    logLevel: 'warn',
    define: { 'process.env.NODE_ENV': '"production"' },
    build: {
      write: false,
      minify: true,
      lib: { entry: resolve(import.meta.dirname, 'reactField.mjs'), formats: ['iife'], name: 'reactFieldFloor' },
    },
  });
  const [bundle] = Array.isArray(output) ? output : [output];
  const chunk = bundle.output.find((file) => file.type === 'chunk');
  return `${chunk.code}\nwindow.mountReactField = reactFieldFloor.mountReactField;`;
}
