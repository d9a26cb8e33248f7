// Opening links through plugin:shell|open: only web, mail and telephone links that pass the open
// rule reach the desktop's default handler; every other text is refused.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { installLinkHandler } from './support/desktop_services.mjs';
import { openApp, sandboxFor, useDesktop } from './support/harness.mjs';
import { invoke } from './support/page.mjs';
import { waitFor } from './support/processes.mjs';

const on = useDesktop();

const ACCEPTED = [
  'https://example.com/download/2.3.0',
  'http://example.com',
  'https://ab',
  'mailto:someone@example.com',
  'tel:0123456789',
  'https://example.com/a b',
];

const REFUSED = [
  '',
  'https://a',
  'mailto:a',
  'tel:1',
  'mailto:',
  'tel:+33123456',
  'https:// example.com',
  'https:/example.com',
  ' https://example.com',
  'ftp://example.com/file',
  'file:///etc/passwd',
  'javascript:alert(1)',
  'app://localhost/index.html',
  '/usr/bin/xterm',
  'example.com',
];

test('links that pass the open rule reach the default handler, all others are refused', async (t) => {
  const sandbox = await sandboxFor(t);
  const handler = await installLinkHandler(sandbox);
  const run = await openApp(on.desktop, sandbox);

  for (const link of REFUSED) {
    const answer = await invoke(run.session, 'plugin:shell|open', { path: link });
    assert.equal(answer.resolved, false, `"${link}" was opened`);
    assert.equal(answer.type, 'string', `"${link}": the refusal must be a plain text`);
  }
  for (const link of ACCEPTED) {
    const answer = await invoke(run.session, 'plugin:shell|open', { path: link });
    assert.equal(answer.resolved, true, `"${link}" was refused: ${answer.value}`);
  }
  const opened = await waitFor(
    () => handler.opened().then((links) => links.length >= ACCEPTED.length && links),
    { what: 'the link handler to receive every accepted link' },
  );
  assert.deepEqual([...opened].sort(), [...ACCEPTED].sort());
});
