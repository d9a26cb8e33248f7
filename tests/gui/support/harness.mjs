// The frame of a window test file: one desktop for the file, one sandbox and application run
// per test, all ended on every path.
import { after, before } from 'node:test';
import { launchApp } from './app.mjs';
import { Desktop } from './desktop.mjs';
import { waitForPage } from './page.mjs';
import { makeSandbox } from './sandbox.mjs';

// Starts a desktop before the file's tests and stops it after them. Answers a holder whose
// `desktop` is set once the tests run.
export function useDesktop() {
  const holder = { desktop: null };
  before(async () => {
    holder.desktop = await Desktop.start();
  });
  after(async () => {
    await holder.desktop?.stop();
  });
  return holder;
}

// A sandbox that lives as long as test `t`: when the test ends, the runs started in it are
// stopped, then its folders removed.
export async function sandboxFor(t) {
  const sandbox = await makeSandbox();
  sandbox.runs = [];
  t.after(async () => {
    for (const run of sandbox.runs) await run.stop();
    await sandbox.remove();
  });
  return sandbox;
}

// Starts the application in `sandbox` (from sandboxFor) and waits for its page. Options are
// launchApp's.
export async function openApp(desktop, sandbox, options = {}) {
  const run = await launchApp(desktop, sandbox, options);
  sandbox.runs.push(run);
  if (run.session) await waitForPage(run.session);
  return run;
}
