import { defineConfig } from 'vitest/config';

// Desktop end-to-end: WebKitWebDriver drives the real window of a test build
// under Xvfb.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['tests/e2e/desktop/**/*.e2e.ts'],
    // Waits follow the window's state; the bounds only stop a hang.
    testTimeout: 180_000,
    hookTimeout: 180_000,
    fileParallelism: false,
  },
});
