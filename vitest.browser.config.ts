import { defineConfig } from 'vitest/config';

// Browser end-to-end: Playwright drives Debian's Chromium against the built
// front end served on loopback.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['tests/e2e/browser/**/*.e2e.ts'],
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});
