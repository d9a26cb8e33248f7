// Texts from a document or an update server that try to take the window over: a detail of
// 20,000 characters, a direction override in a name, a version of 20,000 characters and an
// answer of 1 MB; and a file in a folder whose name is not UTF-8, dropped and decrypted.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { SMALLEST_WINDOW } from './support/app.mjs';
import { startFileManager } from './support/desktop_services.mjs';
import { dropOntoWindow } from './support/drag_and_drop.mjs';
import { makeDocument, PASSWORD } from './support/fixtures.mjs';
import { openApp, sandboxFor, useDesktop } from './support/harness.mjs';
import { clickButton, pageText, typePassword, waitForNoText, waitForText } from './support/page.mjs';
import { waitFor } from './support/processes.mjs';
import { screenshotWindow } from './support/screenshots.mjs';
import { startUpdateServer } from './support/update_server.mjs';

const on = useDesktop();
const LONG_TEXT = 'PBKDF2'.repeat(3334).slice(0, 20000);

// A document of `folder` whose key derivation is named by 20,000 characters: the card shows the
// name, and decrypting fails with a detail that quotes it.
async function documentWithLongAlgorithm(folder) {
  const { path: file } = await makeDocument(folder, 'long.cry', { kdf: 'pbkdf2' });
  const document = JSON.parse(await fs.readFile(file, 'utf8'));
  document.pbkdf.algorithm = LONG_TEXT;
  await fs.writeFile(file, JSON.stringify(document));
  return file;
}

// Where the red box and the buttons are, in the page, once the box has slid in: the box's frame,
// whether its × lies in the window, whether the buttons are in view as the page left them, and
// for each named button whether, once scrolled into the content column, the point in its middle
// belongs to it (no box over it).
function layoutOfBox(session, buttons) {
  return session.executeAsync(
    `const [names, done] = arguments;
     const alert = document.querySelector('[role="alert"]');
     const inWindow = (r) => r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.right <= innerWidth;
     const reachable = (name) => {
       const button = [...document.querySelectorAll('.actions button')].find((b) => b.innerText.trim() === name);
       button.scrollIntoView({ block: 'nearest' });
       const r = button.getBoundingClientRect();
       const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
       return Boolean(hit && button.contains(hit));
     };
     const actionsInView = () => {
       const row = document.querySelector('.actions').getBoundingClientRect();
       const column = document.querySelector('.content').getBoundingClientRect();
       return row.top >= column.top && row.bottom <= column.bottom;
     };
     Promise.all(alert.getAnimations().map((animation) => animation.finished)).then(() => {
       const inViewAsLeft = actionsInView();
       const box = alert.getBoundingClientRect();
       const details = alert.querySelector('.message-details');
       done({
         height: box.height,
         bottom: innerHeight - box.bottom,
         window: innerHeight,
         closeInWindow: inWindow(alert.querySelector('button').getBoundingClientRect()),
         scrolls: details.scrollHeight > details.clientHeight,
         inViewAsLeft,
         reachable: names.map(reachable),
       });
     });`,
    [buttons],
  );
}

test('a red box with a 20,000-character detail keeps its × and the buttons in reach', async (t) => {
  for (const size of [null, SMALLEST_WINDOW]) {
    await t.test(size ? `at ${size.width} × ${size.height} px` : 'at the window size', async (t) => {
      const sandbox = await sandboxFor(t);
      const file = await documentWithLongAlgorithm(sandbox.files);
      const run = await openApp(on.desktop, sandbox);
      const { session } = run;
      if (size) await on.desktop.xdotool(['windowsize', await run.window(), String(size.width), String(size.height)]);
      await dropOntoWindow(on.desktop, run, [file]);
      await waitForText(session, 'File Information');
      await typePassword(session, PASSWORD);
      // The card is far taller than the window: scroll down to the buttons, as a person would.
      await session.execute("document.querySelector('.actions').scrollIntoView({ block: 'nearest' })");
      await clickButton(run, 'Decrypt File');
      await waitForText(session, 'Decryption failed', 10000);
      await waitForText(session, 'Unsupported KDF algorithm: PBKDF2PBKDF2');
      await typePassword(session, PASSWORD);

      const layout = await layoutOfBox(session, ['Cancel', 'Decrypt File']);
      if (size) assert.equal(layout.window, size.height, 'the window took the new size');
      assert.ok(layout.height <= layout.window * 0.35 + 1, `the box is ${layout.height} px tall in ${layout.window} px`);
      assert.equal(Math.round(layout.bottom), 80, 'the box sits 80 px above the bottom');
      assert.ok(layout.closeInWindow, 'the × lies in the window');
      assert.ok(layout.scrolls, 'the detail scrolls inside the box');
      assert.ok(layout.inViewAsLeft, 'the buttons are in view after the box came');
      assert.deepEqual(layout.reachable, [true, true], 'Cancel and Decrypt File are not covered');
      await screenshotWindow(run, `20-long-detail${size ? `-${size.width}` : ''}`);

      await clickButton(run, 'Dismiss');
      await waitForNoText(session, 'Unsupported KDF algorithm', 10000);
    });
  }
});

test('a direction override in the name shows as an escape on the card', async (t) => {
  const sandbox = await sandboxFor(t);
  const { path: file } = await makeDocument(sandbox.files, 'invoice.cry', { fileName: 'invoice\u202Efdp.exe' });
  const run = await openApp(on.desktop, sandbox);
  await dropOntoWindow(on.desktop, run, [file]);
  await waitForText(run.session, 'File Information');
  const name = await run.session.execute("return document.querySelector('.file-name').innerText");
  assert.equal(name, 'invoice\\u202Efdp.exe');
  assert.ok(!(await pageText(run.session)).includes('\u202E'), 'no override reaches the page text');
  await screenshotWindow(run, '21-direction-override');
});

test('a file in a folder whose name is not UTF-8 is dropped, decrypted there and shown in the file manager', async (t) => {
  const sandbox = await sandboxFor(t);
  const fileManager = await startFileManager(on.desktop, sandbox);
  t.after(() => fileManager.stop());
  const { path: made } = await makeDocument(sandbox.files, 'secret.cry', { fileName: 'secret.txt', plaintext: 'the plaintext' });
  // "café" in Latin-1: the byte E9 alone is no UTF-8.
  const folder = Buffer.concat([Buffer.from(`${sandbox.files}/caf`), Buffer.from([0xe9])]);
  await fs.mkdir(folder);
  await fs.rename(made, Buffer.concat([folder, Buffer.from('/secret.cry')]));

  const run = await openApp(on.desktop, sandbox);
  const { session } = run;
  // The drag source takes a URI, which carries the byte as %E9.
  await dropOntoWindow(on.desktop, run, [`${pathToFileURL(sandbox.files).href}/caf%E9/secret.cry`]);
  await waitForText(session, 'File Information');
  await waitForText(session, `${path.basename(sandbox.files)}/caf\\xE9`);
  await typePassword(session, PASSWORD);
  await clickButton(run, 'Decrypt File');
  await waitForText(session, 'Decryption successful', 10000);
  await screenshotWindow(run, '22-folder-not-utf8');

  const written = await fs.readFile(Buffer.concat([folder, Buffer.from('/secret.txt')]), 'utf8');
  assert.equal(written, 'the plaintext');

  await clickButton(run, 'Show File');
  const calls = await waitFor(() => fileManager.calls().then((all) => all.length && all), {
    what: 'the file manager to be asked',
  });
  assert.deepEqual(calls, [{ method: 'ShowItems', uris: [`${pathToFileURL(sandbox.files).href}/caf%E9/secret.txt`] }]);
});

test('an update server cannot fill the window with a banner', async (t) => {
  const answers = {
    'a version of 20,000 characters': { body: { daride: { version: `3.${'0'.repeat(19998)}`, url: 'https://example.com/' } } },
    'an answer of 1 MB': { body: JSON.stringify({ daride: { version: '9.0.0', url: 'https://example.com/' } }) + ' '.repeat(1 << 20) },
  };
  for (const [name, answer] of Object.entries(answers)) {
    await t.test(name, async (t) => {
      const server = await startUpdateServer(answer);
      t.after(() => server.stop());
      const sandbox = await sandboxFor(t);
      const run = await openApp(on.desktop, sandbox, { env: { DARIDE_UPDATE_URL: server.url } });
      await waitFor(() => server.requests.length > 0, { what: 'the update check to ask the server' });
      await waitForText(run.session, 'Drag & drop a file here');
      // The answer has been sent; give the page a moment to act on it, and look.
      await new Promise((resolve) => setTimeout(resolve, 1000));
      assert.equal(await run.session.execute("return document.querySelector('.update-banner')"), null);
      const zone = await run.session.execute(
        "const r = document.querySelector('.drop-zone').getBoundingClientRect(); return r.top >= 0 && r.bottom <= innerHeight",
      );
      assert.ok(zone, 'the drop zone lies in the window');
    });
  }
});
