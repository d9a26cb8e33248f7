// The window and what it serves: title and size, the embedded page files, and automation only
// when the environment allows it.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { WINDOW_TITLE } from './support/app.mjs';
import { openApp, sandboxFor, useDesktop } from './support/harness.mjs';
import { UI_DIST_DIR } from './support/paths.mjs';
import { screenshotWindow } from './support/screenshots.mjs';

const on = useDesktop();

async function builtPageFiles(folder = UI_DIST_DIR, prefix = '') {
  const files = [];
  for (const entry of await fs.readdir(folder, { withFileTypes: true })) {
    const relative = `${prefix}/${entry.name}`;
    if (entry.isDirectory()) files.push(...(await builtPageFiles(path.join(folder, entry.name), relative)));
    else files.push(relative);
  }
  return files.sort();
}

const CONTENT_TYPES = {
  '.html': /^text\/html/,
  '.js': /^(text|application)\/javascript/,
  '.css': /^text\/css/,
  '.svg': /^image\/svg\+xml/,
  '.png': /^image\/png/,
};

test('the window opens with its title and size', async (t) => {
  const run = await openApp(on.desktop, await sandboxFor(t));
  const window = await run.window();
  assert.equal(await on.desktop.windowTitle(window), WINDOW_TITLE);
  const { width, height } = await on.desktop.windowGeometry(window);
  assert.deepEqual({ width, height }, { width: 800, height: 750 });
  assert.equal(await run.session.title(), WINDOW_TITLE);
  assert.equal(await run.session.url(), 'app://localhost/index.html');
});

test('every file of the built page is served as built, with its content type', async (t) => {
  const run = await openApp(on.desktop, await sandboxFor(t));
  const files = await builtPageFiles();
  assert.ok(files.includes('/index.html'), `ui/dist holds no index.html: ${files}`);
  // The bytes through fetch; the content type as the web view took it, from a frame showing
  // the file (a response of the application's scheme carries no HTTP headers).
  const served = await run.session.executeAsync(
    `const [paths, done] = arguments;
     const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');
     const contentType = (path) => new Promise((resolve) => {
       const frame = document.createElement('iframe');
       frame.onload = () => { resolve(frame.contentDocument?.contentType ?? null); frame.remove(); };
       frame.src = path;
       document.body.append(frame);
     });
     Promise.all(paths.map(async (path) => {
       const response = await fetch(path);
       const digest = await crypto.subtle.digest('SHA-256', await response.arrayBuffer());
       return { path, status: response.status, sha256: hex(digest), type: await contentType(path) };
     })).then(done, (error) => done(String(error)));`,
    [files],
  );
  assert.ok(Array.isArray(served), `fetching the page files failed: ${served}`);
  for (const file of served) {
    const built = await fs.readFile(path.join(UI_DIST_DIR, file.path));
    assert.equal(file.status, 200, file.path);
    assert.equal(file.sha256, crypto.createHash('sha256').update(built).digest('hex'), `${file.path} differs from ui/dist`);
    const expectedType = CONTENT_TYPES[path.extname(file.path)];
    if (expectedType) assert.match(file.type ?? '', expectedType, file.path);
  }
  const missing = await run.session.executeAsync(
    `const done = arguments[0];
     fetch('/assets/no-such-file.js').then((response) => done(response.status), (error) => done(String(error)));`,
  );
  assert.equal(missing, 404);
});

test('without DARIDE_AUTOMATION the window refuses to be driven and still runs normally', async (t) => {
  const run = await openApp(on.desktop, await sandboxFor(t), { automation: false, sessionTimeoutMs: 5000 });
  assert.ok(run.sessionError, 'a session was created without DARIDE_AUTOMATION');
  assert.equal(run.session, null);
  const window = await run.window();
  assert.equal(await on.desktop.windowTitle(window), WINDOW_TITLE);
  await screenshotWindow(run, 'window-without-automation');
  assert.equal(await run.closeWindow(), 0);
});
