import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// Unit tests: jsdom, everything under ui/ and tests/ named *.test.ts(x).
export default defineConfig({
  plugins: [react()],
  test: {
    environment: 'jsdom',
    include: ['ui/**/*.test.{ts,tsx}', 'tests/**/*.test.{ts,tsx}'],
    setupFiles: ['ui/test/setup.ts'],
    css: false,
    // Waits follow the page's state; these bounds only stop a test that
    // hangs, and are wide enough for a machine with every core busy.
    testTimeout: 120_000,
    hookTimeout: 120_000,
    expect: { poll: { timeout: 90_000 } },
  },
});
