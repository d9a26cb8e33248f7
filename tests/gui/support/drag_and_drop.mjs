// A real drop from another X client: the drag source helper offers the files, and xdotool moves
// the mouse from it onto the target with the button held, as a hand would.
import { helper } from './paths.mjs';
import { startProcess, waitFor } from './processes.mjs';

// Where the drag source sits: below and right of an 800 × 750 window, wherever GTK placed it.
const SOURCE = { x: 1100, y: 860, size: 150 };

export async function dropFiles(desktop, target, files) {
  const source = startProcess(helper('gui-drag-source'), [String(SOURCE.x), String(SOURCE.y), ...files], {
    env: desktop.env,
  });
  try {
    await waitFor(() => source.output().includes('ready'), { what: 'the drag source window' });
    const start = { x: SOURCE.x + SOURCE.size / 2, y: SOURCE.y + SOURCE.size / 2 };
    const at = (x, y) => ['mousemove', String(Math.round(x)), String(Math.round(y))];
    // GTK starts a drag after a few pixels of motion; the target answers each motion
    // asynchronously, so the pointer lingers over it before the button is let go.
    await desktop.xdotool([
      ...at(start.x, start.y),
      'mousedown', '1',
      ...at(start.x - 15, start.y - 15),
      'sleep', '0.2',
      ...at(target.x, target.y),
      'sleep', '0.3',
      ...at(target.x + 10, target.y + 10),
      'sleep', '0.3',
      ...at(target.x + 20, target.y + 20),
      'sleep', '0.5',
      'mouseup', '1',
    ]);
    await waitFor(() => source.output().includes('finished'), { what: 'the drag to end' });
  } finally {
    await source.stop();
  }
}

// Drops `files` onto the middle of the application's window.
export async function dropOntoWindow(desktop, run, files) {
  const { x, y, width, height } = await desktop.windowGeometry(await run.window());
  await dropFiles(desktop, { x: x + width / 2, y: y + height / 2 }, files);
}
