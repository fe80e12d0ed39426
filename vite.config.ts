import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { basename } from 'node:path';
import { fileURLToPath } from 'node:url';
import { asciiScriptsPlugin } from './tools/asciiScript.mjs';
import { firstScreenPlugin } from './tools/firstScreen.mjs';
import { monacoAssetsPlugin } from './tools/monacoAssets.mjs';

// The interface font's four weights keep fixed addresses, so the executable
// and anything that names them can count on /assets/fonts/<name>.woff2.
const FONT_FILES: Record<string, string> = {
  'plus-jakarta-sans-latin-400-normal.woff2': 'PlusJakartaSans-Regular.woff2',
  'plus-jakarta-sans-latin-500-normal.woff2': 'PlusJakartaSans-Medium.woff2',
  'plus-jakarta-sans-latin-600-normal.woff2': 'PlusJakartaSans-SemiBold.woff2',
  'plus-jakarta-sans-latin-700-normal.woff2': 'PlusJakartaSans-Bold.woff2',
};

function assetFileName(asset: { originalFileNames: string[] }): string {
  const font = FONT_FILES[basename(asset.originalFileNames[0] ?? '')];
  return font ? `assets/fonts/${font}` : 'assets/[name]-[hash][extname]';
}

const root = fileURLToPath(new URL('./ui', import.meta.url));
const envDir = fileURLToPath(new URL('.', import.meta.url));

// The build is served from inside the executable on the app's own scheme,
// so every asset is a file of its own with a relative address.
export default defineConfig({
  root,
  base: './',
  envDir,
  plugins: [react(), monacoAssetsPlugin(), firstScreenPlugin({ root, envDir, plugins: [react()] }), asciiScriptsPlugin()],
  worker: { format: 'es' },
  build: {
    outDir: fileURLToPath(new URL('./build/ui-dist', import.meta.url)),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 4096,
    // The build's own steps (the code editor's module, the first screen) take
    // seconds by design; the bundler's warning about slow plugins is noise.
    rolldownOptions: { output: { assetFileNames: assetFileName }, checks: { bundlerTimings: false } },
  },
});
