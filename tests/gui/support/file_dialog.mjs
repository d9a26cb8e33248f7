// The native open-file dialog, driven with the keyboard as a user would: Ctrl+L, the path,
// Return.
import { waitFor } from './processes.mjs';
import { clickButton } from './page.mjs';
import { screenshotScreen } from './screenshots.mjs';

// Presses the page's Browse button and picks `file` in the dialog that opens. `screenshot`, when
// given, names a screenshot of the screen with the dialog open.
export async function chooseInDialog(desktop, run, browseLabel, file, { screenshot } = {}) {
  const mainWindow = await run.window();
  await clickButton(run.session, browseLabel);
  const dialog = await waitFor(
    async () => (await desktop.visibleWindows('.*')).find((id) => id !== mainWindow),
    { what: 'the open-file dialog' },
  );
  if (screenshot) await screenshotScreen(desktop, screenshot);
  await desktop.xdotool(['windowfocus', '--sync', dialog]);
  await desktop.xdotool(['key', '--clearmodifiers', 'ctrl+l']);
  await desktop.xdotool(['type', '--delay', '10', file]);
  await desktop.xdotool(['key', 'Return']);
  await waitFor(async () => !(await desktop.visibleWindows('.*')).includes(dialog), { what: 'the dialog to close' });
}
