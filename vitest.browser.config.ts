import { defineConfig } from 'vitest/config';

// Browser end-to-end: Playwright drives Debian's Chromium against the built
// front end served on loopback.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['tests/e2e/browser/**/*.e2e.ts'],
    // Waits follow the page's state; the bounds only stop a hang.
    testTimeout: 120_000,
    hookTimeout: 120_000,
    expect: { poll: { timeout: 90_000 } },
    fileParallelism: false,
  },
});
