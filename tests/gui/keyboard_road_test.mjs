// The keyboard on the user's road, typed as a user types (X key events, not the driver's): in
// the password field once a file is chosen, in the dialog or by drop, and again after a failed
// attempt. The whole road, a language picked from the drop-down's own popup included, leaves no
// critical message or warning of the program's on standard error.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { startFileManager } from './support/desktop_services.mjs';
import { dropOntoWindow } from './support/drag_and_drop.mjs';
import { chooseInDialog } from './support/file_dialog.mjs';
import { makeDocument, PASSWORD } from './support/fixtures.mjs';
import { openApp, sandboxFor, useDesktop } from './support/harness.mjs';
import { clickButton, passwordValue, waitForText } from './support/page.mjs';
import { waitFor } from './support/processes.mjs';

const on = useDesktop();

// Keys to whichever window has the keyboard. Without a window manager the keyboard follows the
// pointer, which the tests leave over the application's window.
async function typeKeys(text) {
  await on.desktop.xdotool(['type', '--delay', '20', text]);
}

async function waitForPassword(session, text) {
  await waitFor(async () => (await passwordValue(session)) === text, {
    what: `the password field to hold "${text}"`,
  });
}

// Opens the language drop-down with the pointer and picks `label` in its popup with the pointer,
// as a user does.
async function pickLanguage(run, label) {
  const { session, desktop } = run;
  const window = await desktop.windowGeometry(await run.window());
  const place = await session.execute(
    `const box = document.querySelector('select').getBoundingClientRect();
     return { x: box.x + box.width / 2, y: box.y + box.height / 2,
              index: [...document.querySelectorAll('select option')].findIndex((o) => o.textContent.trim() === arguments[0]),
              count: document.querySelectorAll('select option').length };`,
    [label],
  );
  assert.notEqual(place.index, -1, `no language "${label}"`);
  const before = new Set(await desktop.visibleWindows('.*'));
  await desktop.xdotool(['mousemove', String(Math.round(window.x + place.x)), String(Math.round(window.y + place.y))]);
  await desktop.xdotool(['click', '1']);
  const popup = await waitFor(async () => (await desktop.visibleWindows('.*')).find((id) => !before.has(id)), {
    what: 'the drop-down to open its popup',
  });
  // The popup lists the options in rows of one height.
  const list = await desktop.windowGeometry(popup);
  const row = list.height / place.count;
  await desktop.xdotool(['mousemove', String(list.x + list.width / 2), String(Math.round(list.y + row * (place.index + 0.5)))]);
  await desktop.xdotool(['click', '1']);
  await waitFor(async () => !(await desktop.visibleWindows('.*')).includes(popup), { what: 'the popup to close' });
}

// Lines of standard error from the program's own process (GTK and GLib messages name it).
function messagesOfTheProgram(output) {
  return output.split('\n').filter((line) => /\(vizaraze-vizedo:\d+\)/.test(line) || /CRITICAL/.test(line));
}

test('the keys go to the password field once a file is chosen in the dialog', async (t) => {
  const sandbox = await sandboxFor(t);
  const chosen = await makeDocument(sandbox.files, 'budget.zip', { fileName: 'budget.txt', plaintext: 'budget', zip: true });
  const run = await openApp(on.desktop, sandbox, { env: { LANG: 'C.UTF-8' } });
  // (The screenshot also gives the dialog's location bar the moment it needs before Return.)
  await chooseInDialog(on.desktop, run, 'Browse Files', chosen.path, { screenshot: '13-keyboard-road-dialog' });
  await waitForText(run.session, 'File Information');
  // A window manager hands the keyboard back to the window when its dialog closes.
  await on.desktop.xdotool(['windowfocus', '--sync', await run.window()]);
  await typeKeys(PASSWORD);
  await waitForPassword(run.session, PASSWORD);
});

// The road without the file dialog: typing into GTK's own file chooser faster than it shows its
// location entry draws a critical message from GTK (GtkFileChooserEntry not yet realized),
// whatever the program does.
test('the keys go to the password field after a drop and after a failed attempt, and the whole road writes no critical message or warning', async (t) => {
  const sandbox = await sandboxFor(t);
  const fileManager = await startFileManager(on.desktop, sandbox);
  t.after(() => fileManager.stop());
  const first = await makeDocument(sandbox.files, 'minutes.cry', { plaintext: 'minutes' });
  const second = await makeDocument(sandbox.files, 'budget.zip', { fileName: 'budget.txt', plaintext: 'budget', zip: true });
  // A locale that every machine has: a missing one draws a warning from GTK, not from the program.
  const run = await openApp(on.desktop, sandbox, { env: { LANG: 'C.UTF-8' } });
  const { session } = run;

  await dropOntoWindow(on.desktop, run, [first.path]);
  await waitForText(session, 'File Information');
  await typeKeys('not it');
  await waitForPassword(session, 'not it');
  await clickButton(run, 'Decrypt File');
  await waitForText(session, 'Decryption failed');
  await waitForPassword(session, '');
  await typeKeys(PASSWORD);
  await waitForPassword(session, PASSWORD);
  await clickButton(run, 'Decrypt File');
  await waitForText(session, 'Decryption successful');
  await clickButton(run, 'Show File');
  await waitFor(() => fileManager.calls().then((calls) => calls.length), { what: 'the file manager to be asked' });

  await clickButton(run, 'Decrypt Another File');
  await dropOntoWindow(on.desktop, run, [second.path]);
  await waitForText(session, 'File Information');
  await typeKeys(PASSWORD);
  await waitForPassword(session, PASSWORD);
  await pickLanguage(run, 'Deutsch');
  await waitForText(session, 'Passwort');
  await pickLanguage(run, 'English');
  await waitForText(session, 'Password');
  await clickButton(run, 'Decrypt File');
  await waitForText(session, 'Decryption successful');

  assert.deepEqual(messagesOfTheProgram(run.driver.process.output()), []);
});
