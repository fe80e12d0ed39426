import { defineConfig } from 'vitest/config';

// Desktop end-to-end: WebKitWebDriver drives the real window of a test build
// under Xvfb.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['tests/e2e/desktop/**/*.e2e.ts'],
    testTimeout: 90_000,
    hookTimeout: 90_000,
    fileParallelism: false,
  },
});
