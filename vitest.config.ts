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
    // userEvent typing under jsdom is slow on a busy two-core machine.
    testTimeout: 30_000,
  },
});
