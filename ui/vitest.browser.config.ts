import { defineConfig } from 'vitest/config'

// The browser tests drive Debian's chromium on the built page (dist/), so they need the
// build first and share one browser per file.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['tests/browser/**/*.test.ts'],
    testTimeout: 30_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
})
