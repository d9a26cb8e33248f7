// The update check against a version server on the loopback interface, named by
// DARIDE_UPDATE_URL: a banner only for a newer version, and its Download link handed to the
// desktop's link handler.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { installLinkHandler } from './support/desktop_services.mjs';
import { openApp, sandboxFor, useDesktop } from './support/harness.mjs';
import { clickButton, pageText, waitForNoText, waitForText } from './support/page.mjs';
import { waitFor } from './support/processes.mjs';
import { screenshotWindow } from './support/screenshots.mjs';
import { PAGE_ORIGIN, startUpdateServer } from './support/update_server.mjs';

const on = useDesktop();
const DOWNLOAD = 'https://downloads.example.com/veltrane-daride/2.3.0';

async function startWithServer(t, answer, env = {}) {
  const server = await startUpdateServer(answer);
  t.after(() => server.stop());
  const sandbox = await sandboxFor(t);
  const links = await installLinkHandler(sandbox);
  const run = await openApp(on.desktop, sandbox, { env: { DARIDE_UPDATE_URL: server.url, ...env } });
  await waitFor(() => server.requests.length > 0, { what: 'the update check to ask the server' });
  assert.deepEqual(server.requests, [{ method: 'GET', url: '/api/versions.php', origin: PAGE_ORIGIN }]);
  return { run, links };
}

test('a newer version shows the banner, and Download opens its link', async (t) => {
  const { run, links } = await startWithServer(t, { body: { daride: { version: '2.10.0', url: DOWNLOAD } } });
  await waitForText(run.session, 'New version (2.10.0) available');
  await screenshotWindow(run, '09-update-banner');
  await clickButton(run, 'Download');
  assert.deepEqual(await waitFor(() => links.opened().then((opened) => opened.length && opened), { what: 'the link handler' }), [DOWNLOAD]);
  await clickButton(run, 'Close');
  await waitForNoText(run.session, 'New version');
});

test('the banner speaks the page language', async (t) => {
  const { run } = await startWithServer(t, { body: { daride: { version: '3', url: DOWNLOAD } } }, { LANG: 'de_DE.UTF-8' });
  await waitForText(run.session, 'Neue Version (3) verfügbar');
});

test('no banner when the server names no newer version or fails', async (t) => {
  const answers = {
    'the same version': { body: { daride: { version: '2.2.0', url: DOWNLOAD } } },
    'an older version': { body: { daride: { version: '2.1.9', url: DOWNLOAD } } },
    'a version with a leading v': { body: { daride: { version: 'v3.0.0', url: DOWNLOAD } } },
    'a newer version without a link': { body: { daride: { version: '2.3.0', url: '' } } },
    'a server error': { status: 500, body: { daride: { version: '9.9.9', url: DOWNLOAD } } },
    'a body that is not JSON': { body: 'maintenance' },
  };
  for (const [name, answer] of Object.entries(answers)) {
    await t.test(name, async (t) => {
      const { run } = await startWithServer(t, answer);
      await waitForText(run.session, 'Drag & drop a file here');
      // The answer has been sent; give the page a moment to act on it, and look.
      await new Promise((resolve) => setTimeout(resolve, 1000));
      assert.ok(!(await pageText(run.session)).includes('New version'), 'a banner is shown');
    });
  }
});
