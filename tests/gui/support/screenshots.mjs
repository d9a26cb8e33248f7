// Screenshots of the window for a person to look at, under the build folder (never committed).
import fs from 'node:fs/promises';
import path from 'node:path';
import { SCREENSHOT_DIR } from './paths.mjs';
import { waitFor } from './processes.mjs';

async function target(name) {
  await fs.mkdir(SCREENSHOT_DIR, { recursive: true });
  return path.join(SCREENSHOT_DIR, `${name}.png`);
}

// The application's window as it shows on the screen, once the web view has painted it.
export async function screenshotWindow(run, name) {
  const window = await run.window();
  await waitFor(async () => (await run.desktop.windowColours(window)) > 50, { timeoutMs: 60000, what: 'the window to be painted' });
  await run.desktop.screenshot(await target(name), await run.desktop.windowGeometry(window));
}

// The whole screen, with native dialogs.
export async function screenshotScreen(desktop, name) {
  await desktop.screenshot(await target(name));
}
