// Closing the window while a decryption runs: the process ends with status 0 at once, and
// leaves neither the output nor a temporary file next to the document.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { dropOntoWindow } from './support/drag_and_drop.mjs';
import { largeDocumentForEachTest, PASSWORD } from './support/fixtures.mjs';
import { openApp, sandboxFor, useDesktop } from './support/harness.mjs';
import { clickButton, typePassword, waitForText } from './support/page.mjs';
import { FAULT_SHIM } from './support/paths.mjs';
import { waitFor } from './support/processes.mjs';
import { listFolder } from './support/sandbox.mjs';
import { screenshotWindow } from './support/screenshots.mjs';

const on = useDesktop();

// Writes go to a disk that the fault shim makes slow: the decryption lasts long enough, on any
// machine, to close the window in the middle of it.
const SLOW_DISK = { env: { LD_PRELOAD: FAULT_SHIM, VELTRANE_TEST_FAULTS: 'slow-disk' } };
const linkedDocument = largeDocumentForEachTest();

// Whether process `pid` writes a file under `folder`: one open there other than `input`, the
// document it reads. Only an output in progress shows that the decryption has started.
async function writesUnder(pid, folder, input) {
  const fdFolder = `/proc/${pid}/fd`;
  for (const fd of await fs.readdir(fdFolder)) {
    const target = await fs.readlink(path.join(fdFolder, fd)).catch(() => '');
    if (target.startsWith(folder + path.sep) && target !== input) return true;
  }
  return false;
}

async function closeDuringDecryption(run, sandbox, { screenshot } = {}) {
  const pid = await run.pid();
  const input = path.join(sandbox.files, 'archive.cry');
  await waitFor(() => writesUnder(pid, sandbox.files, input), { intervalMs: 5, what: 'the output to be written' });
  if (screenshot) await screenshotWindow(run, screenshot, { moving: true });
  assert.equal(await run.closeWindow(), 0);
  assert.deepEqual(await listFolder(sandbox.files), ['archive.cry']);
}

test('closing the window during a decrypt_file call exits 0 and leaves nothing behind', async (t) => {
  const sandbox = await sandboxFor(t);
  const document = await linkedDocument(sandbox);
  const run = await openApp(on.desktop, sandbox, SLOW_DISK);
  await run.session.execute(
    "window.daride.invoke('decrypt_file', { filePath: arguments[0], password: arguments[1], outputPath: null })",
    [document, PASSWORD],
  );
  await closeDuringDecryption(run, sandbox);
});

test('closing the window while the page decrypts exits 0 and leaves nothing behind', async (t) => {
  const sandbox = await sandboxFor(t);
  const document = await linkedDocument(sandbox);
  const run = await openApp(on.desktop, sandbox, SLOW_DISK);
  const { session } = run;
  await dropOntoWindow(on.desktop, run, [document]);
  await waitForText(session, 'Yes (1024 chunks)');
  await typePassword(session, PASSWORD);
  await clickButton(run, 'Decrypt File');
  await waitForText(session, 'Decrypting...');
  await closeDuringDecryption(run, sandbox, { screenshot: '10-decrypting' });
});
