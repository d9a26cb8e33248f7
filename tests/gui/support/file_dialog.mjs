// The native open-file dialog, driven with the keyboard as a user would: Ctrl+L, the path,
// Return.
import { waitFor } from './processes.mjs';
import { clickButton } from './page.mjs';
import { screenshotScreen } from './screenshots.mjs';

// Presses the page's Browse button and picks `file` in the dialog that opens. `screenshot`, when
// given, names a screenshot of the screen with the dialog open.
export async function chooseInDialog(desktop, run, browseLabel, file, { screenshot } = {}) {
  await run.window();
  const before = new Set(await desktop.visibleWindows('.*'));
  await clickButton(run, browseLabel);
  // Found by the shell's title for it: a tooltip or another short-lived window may show and go
  // at the same moment.
  const dialog = await waitFor(
    async () => (await desktop.visibleWindows('^Open File$')).find((id) => !before.has(id)),
    { what: 'the open-file dialog' },
  );
  // With no window manager the keyboard follows the pointer: bring it over the dialog first.
  const { x, y, width } = await desktop.windowGeometry(dialog);
  await desktop.xdotool(['mousemove', String(x + width / 2), String(y + 40)]);
  await desktop.xdotool(['windowfocus', '--sync', dialog]);
  await desktop.xdotool(['key', '--clearmodifiers', 'ctrl+l']);
  await desktop.xdotool(['type', '--delay', '10', file]);
  if (screenshot) await screenshotScreen(desktop, screenshot);
  await desktop.xdotool(['key', 'Return']);
  await waitFor(async () => !(await desktop.visibleWindows('.*')).includes(dialog), { what: 'the dialog to close' });
}
