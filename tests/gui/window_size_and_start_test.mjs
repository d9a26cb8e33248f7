// How the window looks before its page paints, and the smallest size it keeps to, at which the
// page's layout still holds in every language.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { SMALLEST_WINDOW } from './support/app.mjs';
import { makeDocument, PASSWORD } from './support/fixtures.mjs';
import { dropOntoWindow } from './support/drag_and_drop.mjs';
import { openApp, sandboxFor, useDesktop } from './support/harness.mjs';
import { clickButton, typePassword, waitForText } from './support/page.mjs';
import { APP, helper, SCREENSHOT_DIR } from './support/paths.mjs';
import { mustRun, startProcess, waitFor } from './support/processes.mjs';
import { screenshotWindow } from './support/screenshots.mjs';

const on = useDesktop();

const PAGE_BLUE = '#547794';
const TOOLKIT_GREY = '#F6F5F4';

// { '#RRGGBB': pixels } of a picture.
async function colourCounts(file) {
  const histogram = await mustRun('convert', [file, '-format', '%c', 'histogram:info:-']);
  const counts = {};
  for (const line of histogram.split('\n')) {
    const match = line.match(/^\s*(\d+):.*?(#[0-9A-F]{6})/i);
    if (match) counts[match[2].toUpperCase()] = Number(match[1]);
  }
  return counts;
}

test('from its first frame the window shows the page blue, not the toolkit grey', async (t) => {
  const sandbox = await sandboxFor(t);
  // Started as the menu entry starts it: no driver, nothing waited for.
  const app = startProcess(APP, [], {
    env: { ...on.desktop.env, ...sandbox.env, LANG: 'C.UTF-8', DARIDE_UPDATE_URL: 'http://127.0.0.1:1/api/versions.php' },
  });
  t.after(() => app.stop());
  const window = await waitFor(() => on.desktop.visibleWindows('^Veltrane Daride$').then((ids) => ids[0]), {
    timeoutMs: 60000,
    intervalMs: 5,
    what: 'the window to show',
  });
  await fs.mkdir(SCREENSHOT_DIR, { recursive: true });
  const picture = path.join(SCREENSHOT_DIR, '00-first-frame.png');
  // The first picture with anything drawn: a window just mapped can still show the screen's black.
  const counts = await waitFor(
    async () => {
      await on.desktop.screenshot(picture, await on.desktop.windowGeometry(window));
      const found = await colourCounts(picture);
      return Object.keys(found).join() === '#000000' ? null : found;
    },
    { intervalMs: 0, what: 'the window to draw' },
  );
  const pixels = Object.values(counts).reduce((sum, count) => sum + count, 0);
  assert.equal(counts[TOOLKIT_GREY], undefined, `the toolkit's grey shows: ${JSON.stringify(counts)}`);
  // Before the page paints, the window is all one colour: the page's.
  if (Object.keys(counts).length < 50) assert.equal(counts[PAGE_BLUE], pixels, JSON.stringify(counts));
});

// What does not hold in the page's layout as it is now: sideways scrolling, a card that does not
// fit, text running out of its box, buttons out of the card or out of the window.
function layoutFaults(session) {
  return session.execute(`
    const faults = [];
    const box = (element) => element.getBoundingClientRect();
    if (document.documentElement.scrollWidth > innerWidth) faults.push('the page scrolls sideways');
    const content = document.querySelector('.content');
    if (content.scrollHeight > content.clientHeight) faults.push('the card needs scrolling');
    for (const element of document.querySelectorAll('button, .footer, .file-info, .card')) {
      if (element.scrollWidth > element.clientWidth + 1) faults.push('text runs out of ' + element.className);
    }
    const card = box(document.querySelector('.card'));
    const buttons = [...document.querySelectorAll('.actions button')].map(box);
    if (buttons.some((b) => b.top !== buttons[0].top)) faults.push('the action buttons are not side by side');
    if (buttons.some((b) => b.left < card.left || b.right > card.right || b.bottom > card.bottom)) faults.push('a button leaves the card');
    if (box(document.querySelector('.footer')).bottom > innerHeight) faults.push('the footer leaves the window');
    return faults;`);
}

async function faultsInEveryLanguage(session) {
  const faults = {};
  const locales = await session.execute("return [...document.querySelectorAll('select option')].map((o) => o.value)");
  for (const locale of [...locales, 'en']) {
    await session.execute(
      `const select = document.querySelector('select');
       select.value = arguments[0];
       select.dispatchEvent(new Event('change'));`,
      [locale],
    );
    // A frame for the new texts to be laid out.
    await session.executeAsync('requestAnimationFrame(() => requestAnimationFrame(arguments[0]))');
    const found = await layoutFaults(session);
    if (found.length) faults[locale] = found;
  }
  return faults;
}

test('the window keeps to a smallest size at which the layout holds in every language', async (t) => {
  const sandbox = await sandboxFor(t);
  const document = await makeDocument(sandbox.files, 'a rather long quarterly report name.cry', {
    fileName: 'a rather long quarterly report name.pdf',
    plaintext: 'figures',
  });
  const run = await openApp(on.desktop, sandbox, { env: { LANG: 'C.UTF-8' } });
  const { session } = run;
  const window = await run.window();

  const hints = await mustRun(helper('gui-size-hints'), [window], { env: on.desktop.env });
  assert.equal(hints.trim(), `${SMALLEST_WINDOW.width} ${SMALLEST_WINDOW.height}`, 'the smallest size asked of the window manager');

  await on.desktop.xdotool(['windowsize', '--sync', window, String(SMALLEST_WINDOW.width), String(SMALLEST_WINDOW.height)]);
  await waitFor(
    () => session.execute('return innerWidth === arguments[0] && innerHeight === arguments[1]', [SMALLEST_WINDOW.width, SMALLEST_WINDOW.height]),
    { what: 'the page to take the smallest size' },
  );
  await waitForText(session, 'Browse Files');
  assert.deepEqual(await faultsInEveryLanguage(session), {}, 'the drop zone');

  await dropOntoWindow(on.desktop, run, [document.path]);
  await waitForText(session, 'File Information');
  assert.deepEqual(await faultsInEveryLanguage(session), {}, 'the card with the password step');

  await typePassword(session, 'not the password');
  await clickButton(run, 'Decrypt File');
  await waitForText(session, 'Decryption failed');
  assert.deepEqual(await faultsInEveryLanguage(session), {}, 'after a failed attempt');
  await screenshotWindow(run, '11-smallest-size-failed');

  await typePassword(session, PASSWORD);
  await clickButton(run, 'Decrypt File');
  await waitForText(session, 'Decryption successful');
  assert.deepEqual(await faultsInEveryLanguage(session), {}, 'after success');
  await screenshotWindow(run, '12-smallest-size-success');
});
