// Ending the program while it decrypts onto a file system without unnamed files (vfat, exfat,
// NFS, SMB), where the output is written under a hidden name until it is whole: closing the
// window, SIGTERM (a logout) and SIGHUP remove that file, and nothing is left but the input.
// The fault shim plays the file system by refusing O_TMPFILE, and a slow disk, so that the
// decryption is still running when the program is told to end.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { largeDocumentForEachTest, PASSWORD } from './support/fixtures.mjs';
import { openApp, sandboxFor, useDesktop } from './support/harness.mjs';
import { FAULT_SHIM } from './support/paths.mjs';
import { waitFor } from './support/processes.mjs';
import { listFolder } from './support/sandbox.mjs';

const on = useDesktop();
const WRITTEN_BEFORE_ENDING = 16 * 1024 * 1024;

const linkedDocument = largeDocumentForEachTest();

// The hidden output's size once it is there and growing, or 0.
async function hiddenOutputSize(folder) {
  for (const name of await listFolder(folder)) {
    if (name.startsWith('.ostrak-')) return (await fs.stat(path.join(folder, name)).catch(() => ({ size: 0 }))).size;
  }
  return 0;
}

// Starts a decryption without unnamed files and waits until part of its plaintext is on disk
// under the hidden name.
async function decryptingUnderAHiddenName(t) {
  const sandbox = await sandboxFor(t);
  const document = await linkedDocument(sandbox);
  const run = await openApp(on.desktop, sandbox, {
    env: { LD_PRELOAD: FAULT_SHIM, VELTRANE_TEST_FAULTS: 'no-unnamed-files,slow-disk' },
  });
  await run.session.execute(
    "window.daride.invoke('decrypt_file', { filePath: arguments[0], password: arguments[1], outputPath: null })",
    [document, PASSWORD],
  );
  await waitFor(async () => (await hiddenOutputSize(sandbox.files)) >= WRITTEN_BEFORE_ENDING, {
    timeoutMs: 60000,
    intervalMs: 5,
    what: 'the plaintext to be written under a hidden name',
  });
  return { run, sandbox };
}

test('closing the window removes the hidden output and exits 0', async (t) => {
  const { run, sandbox } = await decryptingUnderAHiddenName(t);
  assert.equal(await run.closeWindow(), 0);
  assert.deepEqual(await listFolder(sandbox.files), ['archive.cry']);
});

for (const [signal, number] of [
  ['SIGTERM', 15],
  ['SIGHUP', 1],
]) {
  test(`${signal} removes the hidden output and ends the program by ${signal}`, async (t) => {
    const { run, sandbox } = await decryptingUnderAHiddenName(t);
    process.kill(await run.pid(), signal);
    assert.equal(await run.exitStatus(), 128 + number);
    assert.deepEqual(await listFolder(sandbox.files), ['archive.cry']);
  });
}
