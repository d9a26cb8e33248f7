// Stand-ins for the desktop services that the application hands work to: the file manager on
// the session bus, and the default handler of web, mail and telephone links.
import fs from 'node:fs/promises';
import path from 'node:path';
import { helper } from './paths.mjs';
import { startProcess, waitFor } from './processes.mjs';

async function readLines(file) {
  const text = await fs.readFile(file, 'utf8').catch(() => '');
  return text.split('\n').filter(Boolean);
}

// Owns org.freedesktop.FileManager1 on the desktop's bus. `calls()` answers what it was asked,
// as { method, uris }.
export async function startFileManager(desktop, sandbox) {
  const log = path.join(sandbox.root, 'file-manager.log');
  const stub = startProcess(helper('gui-file-manager-stub'), [log], { env: desktop.env });
  await waitFor(() => stub.output().includes('ready'), { what: 'the stand-in file manager' });
  return {
    stop: stub.stop,
    calls: async () =>
      (await readLines(log)).map((line) => {
        const [method, ...uris] = line.split('\t');
        return { method, uris };
      }),
  };
}

const LINK_SCHEMES = ['http', 'https', 'mailto', 'tel'];

// Installs, in the run's own data and configuration folders, a default handler for web, mail and
// telephone links that only writes each link it gets to a log. `opened()` answers those links.
export async function installLinkHandler(sandbox) {
  const log = path.join(sandbox.root, 'opened-links.log');
  const script = path.join(sandbox.root, 'open-link.sh');
  await fs.writeFile(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`, { mode: 0o755 });
  const applications = path.join(sandbox.dataHome, 'applications');
  await fs.mkdir(applications, { recursive: true });
  const desktopFile = 'veltrane-test-links.desktop';
  await fs.writeFile(
    path.join(applications, desktopFile),
    [
      '[Desktop Entry]',
      'Type=Application',
      'Name=Link recorder',
      `Exec=${script} %u`,
      `MimeType=${LINK_SCHEMES.map((scheme) => `x-scheme-handler/${scheme};`).join('')}`,
      '',
    ].join('\n'),
  );
  await fs.writeFile(
    path.join(sandbox.configHome, 'mimeapps.list'),
    ['[Default Applications]', ...LINK_SCHEMES.map((scheme) => `x-scheme-handler/${scheme}=${desktopFile}`), ''].join('\n'),
  );
  return { opened: () => readLines(log) };
}
