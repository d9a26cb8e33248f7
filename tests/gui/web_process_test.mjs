// A web process that dies (the out-of-memory killer, a crash) does not leave the window blank:
// the page is loaded again and shows its drop zone as before. The automation session ends
// with the crashed page, so the test reads the screen.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import { test } from 'node:test';
import { openApp, sandboxFor, useDesktop } from './support/harness.mjs';
import { waitFor } from './support/processes.mjs';
import { screenshotWindow } from './support/screenshots.mjs';

const on = useDesktop();

// The process ids of the web processes that `parent` started.
async function webProcessesOf(parent) {
  const found = [];
  for (const entry of await fs.readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const stat = await fs.readFile(`/proc/${entry}/stat`, 'utf8').catch(() => '');
    // pid (name) state ppid …: the name may hold spaces and parentheses.
    const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
    const parentId = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    if (parentId === parent && name.startsWith('WebKitWebProces')) found.push(Number(entry));
  }
  return found;
}

// What the window shows once two looks in a row agree.
async function settledLook(run, window) {
  let last = null;
  await waitFor(
    async () => {
      const look = await run.desktop.windowLook(window);
      const settled = look.colours > 50 && look.signature === last?.signature;
      last = look;
      return settled;
    },
    { timeoutMs: 60000, intervalMs: 500, what: 'the window to be painted and settle' },
  );
  return last.signature;
}

test('a killed web process is replaced and the page shows again', async (t) => {
  const sandbox = await sandboxFor(t);
  const run = await openApp(on.desktop, sandbox);
  const app = await run.pid();
  const window = await run.window();
  const page = await settledLook(run, window);
  const [killed] = await waitFor(() => webProcessesOf(app).then((pids) => (pids.length ? pids : null)), {
    what: 'the web process',
  });
  process.kill(killed, 'SIGKILL');

  await waitFor(() => webProcessesOf(app).then((pids) => pids.some((pid) => pid !== killed)), {
    timeoutMs: 60000,
    what: 'a new web process',
  });
  await waitFor(async () => (await run.desktop.windowLook(window)).signature === page, {
    timeoutMs: 60000,
    intervalMs: 250,
    what: 'the page to show again',
  });
  await screenshotWindow(run, '20-after-web-process-crash');
  assert.equal(await run.alive(), true);
});
