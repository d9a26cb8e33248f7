// Runs the window test files (or the ones named) with TAP output, at most two at a time and no
// more than one per four cores: each file starts its own X server, WebKit and application, and
// a web view starved of processor time holds back the clicks it is sent.
// Usage: node run.mjs [FILE...]; VELTRANE_GUI_JOBS sets how many files run at once.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { run } from 'node:test';
import { tap } from 'node:test/reporters';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const named = process.argv.slice(2).map((file) => path.resolve(file));
const files = named.length
  ? named
  : fs.readdirSync(here).filter((name) => name.endsWith('_test.mjs')).sort().map((name) => path.join(here, name));
const jobs = Number(process.env.VELTRANE_GUI_JOBS) || Math.max(1, Math.min(2, Math.floor(os.availableParallelism() / 4)));

const tests = run({ files, concurrency: jobs });
tests.on('test:fail', () => {
  process.exitCode = 1;
});
tests.compose(tap).pipe(process.stdout);
