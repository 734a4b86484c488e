import { defineConfig } from 'vitest/config';

// The end-to-end suites drive one real shell at a time under Xvfb: no parallelism, long timeouts.
export default defineConfig({
  test: {
    root: import.meta.dirname,
    include: ['tests/**/*.e2e.test.ts'],
    environment: 'node',
    fileParallelism: false,
    maxWorkers: 1,
    testTimeout: 180_000,
    hookTimeout: 60_000,
    sequence: { concurrent: false },
  },
});
