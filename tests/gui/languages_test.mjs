// The page's language: from the user's locale environment at start, and the selector's pick
// kept across a restart with the same data folder.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openApp, sandboxFor, useDesktop } from './support/harness.mjs';
import { waitForText } from './support/page.mjs';
import { screenshotWindow } from './support/screenshots.mjs';

const on = useDesktop();

const SUPPORTED_FORMATS = {
  en: 'Supported formats: .cry, .zip',
  fr: 'Formats supportés : .cry, .zip',
  de: 'Unterstützte Formate: .cry, .zip',
  pt: 'Formatos suportados: .cry, .zip',
  it: 'Formati supportati: .cry, .zip',
  nl: 'Ondersteunde formaten: .cry, .zip',
};

// Each locale variable unset unless the row sets it, so the row alone decides.
const NO_LOCALE = { LANGUAGE: undefined, LC_ALL: undefined, LC_MESSAGES: undefined, LANG: undefined };

test('the page starts in the language of the locale environment', async (t) => {
  const rows = [
    { env: { LANG: 'de_DE.UTF-8' }, tag: 'de-DE', locale: 'de' },
    { env: { LANG: 'pt_BR' }, tag: 'pt-BR', locale: 'pt' },
    { env: { LANG: 'en_US.UTF-8', LC_MESSAGES: 'it_IT.UTF-8' }, tag: 'it-IT', locale: 'it' },
    { env: { LANG: 'en_US.UTF-8', LC_ALL: 'fr_FR.UTF-8' }, tag: 'fr-FR', locale: 'fr' },
    { env: { LANG: 'de_DE.UTF-8', LANGUAGE: 'nl_NL:de' }, tag: 'nl-NL', locale: 'nl' },
    { env: { LANG: 'ja_JP.UTF-8' }, tag: 'ja-JP', locale: 'en' },
  ];
  for (const row of rows) {
    await t.test(JSON.stringify(row.env), async (t) => {
      const run = await openApp(on.desktop, await sandboxFor(t), { env: { ...NO_LOCALE, ...row.env } });
      assert.equal(await run.session.execute('return navigator.language'), row.tag);
      await waitForText(run.session, SUPPORTED_FORMATS[row.locale]);
    });
  }
});

test('a language picked in the selector is kept after closing and starting again', async (t) => {
  const sandbox = await sandboxFor(t);
  const first = await openApp(on.desktop, sandbox, { env: { ...NO_LOCALE, LANG: 'en_US.UTF-8' } });
  await waitForText(first.session, SUPPORTED_FORMATS.en);
  const labels = await first.session.execute("return [...document.querySelectorAll('select option')].map((o) => o.textContent.trim())");
  assert.deepEqual(labels, ['Français', 'English', 'Deutsch', 'Nederlands', 'Español', 'Português', 'Italiano']);
  await (await first.session.find('css selector', "select option[value='de']")).click();
  await waitForText(first.session, SUPPORTED_FORMATS.de);
  await screenshotWindow(first, '08-drop-zone-german');
  assert.equal(await first.closeWindow(), 0);

  const second = await openApp(on.desktop, sandbox, { env: { ...NO_LOCALE, LANG: 'fr_FR.UTF-8' } });
  await waitForText(second.session, SUPPORTED_FORMATS.de);
  assert.equal(await second.session.execute("return document.querySelector('select').value"), 'de');
});
