// Failures as the user meets them: a wrong password, documents the window refuses, and a large
// zipped streaming document that must not stall the window.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { dropOntoWindow } from './support/drag_and_drop.mjs';
import { makeDocument, PASSWORD, sha256File } from './support/fixtures.mjs';
import { openApp, sandboxFor, useDesktop } from './support/harness.mjs';
import { button, clickButton, pageText, passwordValue, typePassword, waitForText } from './support/page.mjs';
import { listFolder } from './support/sandbox.mjs';
import { screenshotWindow } from './support/screenshots.mjs';

const on = useDesktop();

async function buttonsShown(session) {
  const buttons = await session.execute(
    "return [...document.querySelectorAll('button')].filter((b) => b.offsetParent !== null).map((b) => b.innerText.trim()).filter(Boolean)",
  );
  return buttons.filter((text) => !['×'].includes(text));
}

// The error box's message and the native detail under it.
function errorBox(session) {
  return session.execute(
    `const box = document.querySelector('[role=alert]');
     return box && { message: box.querySelector('.message-text')?.innerText.trim() ?? null,
                     detail: box.querySelector('.message-details')?.innerText.trim() ?? null };`,
  );
}

test('a wrong password shows the native detail, empties the field and leaves no file', async (t) => {
  // The native detail under the page's own "Decryption failed": a streaming document's chunk
  // that does not open says so in the same words.
  const layouts = [
    { name: 'one-shot', options: {}, detail: 'Invalid password' },
    { name: 'streaming', options: { streamingMib: 3 }, detail: 'Decryption failed' },
  ];
  for (const layout of layouts) {
    await t.test(layout.name, async (t) => {
      const sandbox = await sandboxFor(t);
      const document = await makeDocument(sandbox.files, 'secret.cry', { fileName: 'secret.txt', plaintext: 'x', ...layout.options });
      const run = await openApp(on.desktop, sandbox);
      const { session } = run;
      await dropOntoWindow(on.desktop, run, [document.path]);
      await waitForText(session, 'File Information');
      await typePassword(session, 'not the password');
      await clickButton(run, 'Decrypt File');
      await waitForText(session, 'Decryption failed');
      assert.deepEqual(await errorBox(session), { message: 'Decryption failed', detail: layout.detail });
      assert.equal(await passwordValue(session), '');
      assert.equal(await (await button(session, 'Decrypt File')).enabled(), false);
      if (layout.name === 'one-shot') await screenshotWindow(run, '05-wrong-password');
      assert.deepEqual(await listFolder(sandbox.files), ['secret.cry']);

      // The same file again, with the right password this time.
      await typePassword(session, PASSWORD);
      await clickButton(run, 'Decrypt File');
      await waitForText(session, 'Decryption successful');
      assert.deepEqual(await listFolder(sandbox.files), ['secret.cry', 'secret.txt']);
    });
  }
});

test('documents the window cannot decrypt block the road until the box is closed', async (t) => {
  const cases = [
    {
      name: 'certificate document',
      make: (folder) => makeDocument(folder, 'signed.cry', { certificate: true }).then((d) => d.path),
      message: 'Certificate mode is not supported in Veltrane Daride.',
      detail: null,
      card: 'Certificate',
      screenshot: '06-certificate-refused',
    },
    {
      name: 'file that is not a document',
      make: async (folder) => {
        const file = path.join(folder, 'notes.cry');
        await fs.writeFile(file, 'these are plain notes, not a document');
        return file;
      },
      message: 'Failed to read file',
      detail: 'Failed to parse .cry file: ',
      screenshot: '07-unreadable-file',
    },
    {
      name: 'archive that is not a ZIP',
      make: async (folder) => {
        const file = path.join(folder, 'photos.zip');
        await fs.writeFile(file, 'not an archive');
        return file;
      },
      message: 'Failed to read file',
      detail: 'Invalid ZIP file',
    },
  ];
  for (const row of cases) {
    await t.test(row.name, async (t) => {
      const sandbox = await sandboxFor(t);
      const file = await row.make(sandbox.files);
      const run = await openApp(on.desktop, sandbox);
      const { session } = run;
      await dropOntoWindow(on.desktop, run, [file]);
      await waitForText(session, row.message);
      if (row.detail) await waitForText(session, row.detail);
      if (row.card) await waitForText(session, row.card);
      assert.deepEqual(await buttonsShown(session), ['Decrypt Another File']);
      assert.equal(await session.execute("return document.querySelector('#password')"), null);
      if (row.screenshot) await screenshotWindow(run, row.screenshot);

      await clickButton(run, 'Dismiss');
      await waitForText(session, 'Decrypt File');
      assert.ok(!(await pageText(session)).includes(row.message));
      assert.equal(await (await button(session, 'Decrypt File')).enabled(), false);
      await clickButton(run, 'Cancel');
      await waitForText(session, 'Drag & drop a file here');
    });
  }
});

// Peak resident memory of a process, in bytes.
async function peakMemory(pid) {
  const status = await fs.readFile(`/proc/${pid}/status`, 'utf8');
  return Number(status.match(/^VmHWM:\s+(\d+) kB/m)[1]) * 1024;
}

test('a zipped 64 MiB streaming document is decrypted in constant memory while the window answers', async (t) => {
  const sandbox = await sandboxFor(t);
  const archive = await makeDocument(sandbox.files, 'footage.zip', { fileName: 'footage.mov', streamingMib: 64, zip: true, kdf: 'argon2id' });
  const run = await openApp(on.desktop, sandbox);
  const { session } = run;
  await dropOntoWindow(on.desktop, run, [archive.path]);
  await waitForText(session, 'Yes (64 chunks)');
  await typePassword(session, PASSWORD);
  const peakBefore = await peakMemory(await run.pid());

  await clickButton(run, 'Decrypt File');
  // Round trips through the channel while the decryption runs on its worker.
  const samples = await session.executeAsync(
    `const done = arguments[0];
     const samples = [];
     const running = () => !document.body.innerText.includes('Decryption successful') && !document.body.innerText.includes('Decryption failed');
     (async () => {
       while (running()) {
         const start = performance.now();
         await window.daride.invoke('plugin:app|version');
         if (running()) samples.push(performance.now() - start);
         await new Promise((resolve) => setTimeout(resolve, 20));
       }
       done(samples);
     })();`,
    [],
    60000,
  );
  await waitForText(session, 'Decryption successful');
  const growth = (await peakMemory(await run.pid())) - peakBefore;
  const sorted = [...samples].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  t.diagnostic(`${samples.length} calls during the decryption: median ${median?.toFixed(1)} ms, slowest ${sorted.at(-1)?.toFixed(1)} ms; peak memory grew by ${(growth / 2 ** 20).toFixed(1)} MiB`);

  // A main loop that waited for the decryption would answer few calls, each after the whole of
  // it; the median ignores a single scheduling hiccup of a loaded machine.
  assert.ok(samples.length >= 3, `only ${samples.length} calls were made while decrypting`);
  assert.ok(median < 100, `calls took ${median.toFixed(1)} ms (median) during the decryption`);
  // Holding the document or its plaintext whole would take 64 MiB at least.
  assert.ok(growth < 32 * 2 ** 20, `peak memory grew by ${(growth / 2 ** 20).toFixed(1)} MiB`);
  assert.equal(await sha256File(path.join(sandbox.files, 'footage.mov')), archive.sha256);
});
