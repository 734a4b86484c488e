import { defineConfig } from 'vitest/config';

// The end-to-end suites drive one real shell at a time under Xvfb: no parallelism, long timeouts. A row that
// fails is run once more: on a loaded machine a real window's timing (a map, a focus, a first paint) can miss a
// wait now and then; a row that fails twice is a fault. The report marks the rows that needed their second run.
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
    retry: 1,
  },
});
