import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { monacoAssetsPlugin } from './tools/monacoAssets.mjs';

// The build is served from inside the executable on the app's own scheme,
// so every asset is a file of its own with a relative address.
export default defineConfig({
  root: fileURLToPath(new URL('./ui', import.meta.url)),
  base: './',
  envDir: fileURLToPath(new URL('.', import.meta.url)),
  plugins: [react(), monacoAssetsPlugin()],
  worker: { format: 'iife' },
  build: {
    outDir: fileURLToPath(new URL('./build/ui-dist', import.meta.url)),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 4096,
  },
});
