// Screenshots of the window for a person to look at, under the build folder (never committed).
import fs from 'node:fs/promises';
import path from 'node:path';
import { SCREENSHOT_DIR } from './paths.mjs';

async function target(name) {
  await fs.mkdir(SCREENSHOT_DIR, { recursive: true });
  return path.join(SCREENSHOT_DIR, `${name}.png`);
}

// The page as the window shows it.
export async function screenshotPage(session, name) {
  await fs.writeFile(await target(name), await session.screenshot());
}

// The whole screen, with native dialogs.
export async function screenshotScreen(desktop, name) {
  await desktop.screenshot(await target(name));
}
