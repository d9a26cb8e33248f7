// Screenshots of the window for a person to look at, under the build folder (never committed).
import fs from 'node:fs/promises';
import path from 'node:path';
import { SCREENSHOT_DIR } from './paths.mjs';
import { waitFor } from './processes.mjs';

async function target(name) {
  await fs.mkdir(SCREENSHOT_DIR, { recursive: true });
  return path.join(SCREENSHOT_DIR, `${name}.png`);
}

// The application's window as it shows on the screen, once the web view has painted it and the
// picture has settled: on a loaded machine the screen can lag what the page already holds.
// `moving`: the page animates (the progress bar), so only wait for it to be painted.
export async function screenshotWindow(run, name, { moving = false } = {}) {
  const window = await run.window();
  let last = null;
  await waitFor(
    async () => {
      const look = await run.desktop.windowLook(window);
      const settled = look.colours > 50 && (moving || look.signature === last?.signature);
      last = look;
      return settled;
    },
    { timeoutMs: 60000, intervalMs: 500, what: 'the window to be painted and settle' },
  );
  await run.desktop.screenshot(await target(name), await run.desktop.windowGeometry(window));
}

// The whole screen, with native dialogs.
export async function screenshotScreen(desktop, name) {
  await desktop.screenshot(await target(name));
}
