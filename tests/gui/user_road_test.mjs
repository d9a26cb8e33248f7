// The user's road through the window: choose a document by a real drop or in the Browse dialog,
// read its card, give the password, decrypt, find the file, show it in the file manager, and
// start again.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { startFileManager } from './support/desktop_services.mjs';
import { dropOntoWindow } from './support/drag_and_drop.mjs';
import { chooseInDialog } from './support/file_dialog.mjs';
import { makeDocument, PASSWORD } from './support/fixtures.mjs';
import { openApp, sandboxFor, useDesktop } from './support/harness.mjs';
import { button, clickButton, typePassword, waitForText } from './support/page.mjs';
import { waitFor } from './support/processes.mjs';
import { listFolder } from './support/sandbox.mjs';
import { screenshotWindow } from './support/screenshots.mjs';

const on = useDesktop();

// Every byte value, so that any text-mode or encoding slip shows.
const BINARY_PLAINTEXT = Buffer.from(Array.from({ length: 4096 }, (_, i) => (i * 7 + (i >> 8)) & 0xff));

test('a dropped document is decrypted next to itself and shown in the file manager', async (t) => {
  const sandbox = await sandboxFor(t);
  const fileManager = await startFileManager(on.desktop, sandbox);
  t.after(() => fileManager.stop());
  const document = await makeDocument(sandbox.files, 'quarterly report.cry', {
    fileName: 'quarterly report.bin',
    plaintext: BINARY_PLAINTEXT,
  });
  const run = await openApp(on.desktop, sandbox);
  const { session } = run;

  await waitForText(session, 'Drag & drop a file here');
  await waitForText(session, 'Supported formats: .cry, .zip');
  await screenshotWindow(run, '01-drop-zone');

  await dropOntoWindow(on.desktop, run, [document.path]);
  await waitForText(session, 'File Information');
  await waitForText(session, 'quarterly report.bin');
  await waitForText(session, sandbox.files);
  await waitForText(session, 'AES-GCM-256');
  await waitForText(session, 'PBKDF2 (1M rounds)');
  assert.equal(await (await button(session, 'Decrypt File')).enabled(), false, 'Decrypt is enabled without a password');

  await typePassword(session, PASSWORD);
  await screenshotWindow(run, '02-card-with-password');
  await clickButton(run, 'Decrypt File');
  await waitForText(session, 'Decryption successful');
  await screenshotWindow(run, '03-success');

  const output = path.join(sandbox.files, 'quarterly report.bin');
  assert.deepEqual(await fs.readFile(output), BINARY_PLAINTEXT);
  assert.deepEqual(await listFolder(sandbox.files), ['quarterly report.bin', 'quarterly report.cry']);

  await clickButton(run, 'Show File');
  const calls = await waitFor(() => fileManager.calls().then((all) => all.length && all), {
    what: 'the file manager to be asked',
  });
  assert.deepEqual(calls, [{ method: 'ShowItems', uris: [pathToFileURL(output).href] }]);

  await clickButton(run, 'Decrypt Another File');
  await waitForText(session, 'Drag & drop a file here');
});

test('a zipped document chosen in the Browse dialog is decrypted next to the archive', async (t) => {
  const sandbox = await sandboxFor(t);
  const plaintext = 'Dear Ada,\nthe keys are under the mat.\n';
  const archive = await makeDocument(sandbox.files, 'Letter.ZIP', {
    fileName: 'C:\\Users\\ada\\letter.txt',
    plaintext,
    kdf: 'argon2id',
    cipher: 'chacha20-poly1305',
    zip: true,
  });
  const run = await openApp(on.desktop, sandbox);
  const { session } = run;

  await waitForText(session, 'Browse Files');
  await chooseInDialog(on.desktop, run, 'Browse Files', archive.path, { screenshot: '04-browse-dialog' });
  await waitForText(session, 'File Information');
  await waitForText(session, 'ChaCha20-Poly1305');
  await waitForText(session, 'Argon2id');
  await typePassword(session, PASSWORD);
  await clickButton(run, 'Decrypt File');
  await waitForText(session, 'Decryption successful');

  assert.equal(await fs.readFile(path.join(sandbox.files, 'letter.txt'), 'utf8'), plaintext);
  assert.deepEqual(await listFolder(sandbox.files), ['Letter.ZIP', 'letter.txt']);
});

test('a click right after a drop reaches the page', async (t) => {
  const sandbox = await sandboxFor(t);
  const document = await makeDocument(sandbox.files, 'minutes.cry', { plaintext: 'minutes' });
  const run = await openApp(on.desktop, sandbox);
  await dropOntoWindow(on.desktop, run, [document.path]);
  await waitForText(run.session, 'File Information');
  await clickButton(run, 'Cancel');
  await waitForText(run.session, 'Drag & drop a file here', 5000);
});
