// The desktop of one test file: a private X server and session bus, and what a user does to
// windows there (find them, close them, move the mouse, type).
import { startXvfb } from './display.mjs';
import { helper } from './paths.mjs';
import { mustRun, runProcess, waitFor } from './processes.mjs';
import { startSessionBus } from './session_bus.mjs';

export class Desktop {
  static async start() {
    const x = await startXvfb();
    try {
      const bus = await startSessionBus();
      return new Desktop(x, bus);
    } catch (error) {
      await x.stop();
      throw error;
    }
  }

  constructor(x, bus) {
    this.x = x;
    this.bus = bus;
    this.display = x.display;
    // What every program on this desktop inherits; the machine's own session stays out of it.
    this.env = {
      PATH: process.env.PATH,
      DISPLAY: x.display,
      DBUS_SESSION_BUS_ADDRESS: bus.address,
      GDK_BACKEND: 'x11',
      NO_AT_BRIDGE: '1',
      MESA_SHADER_CACHE_DISABLE: 'true',
    };
  }

  async stop() {
    await this.bus.stop();
    await this.x.stop();
  }

  xdotool(args) {
    return mustRun('xdotool', args, { env: this.env });
  }

  // Ids of the visible windows whose title matches `titlePattern` (a regular expression).
  async visibleWindows(titlePattern) {
    const result = await runProcess('xdotool', ['search', '--onlyvisible', '--name', titlePattern], {
      env: this.env,
    });
    return result.stdout.split('\n').filter(Boolean);
  }

  async waitForWindow(titlePattern, timeoutMs = 15000) {
    const [id] = await waitFor(() => this.visibleWindows(titlePattern).then((ids) => ids.length && ids), {
      timeoutMs,
      what: `a window titled ${titlePattern}`,
    });
    return id;
  }

  async windowTitle(id) {
    return (await this.xdotool(['getwindowname', id])).trim();
  }

  // { x, y, width, height } of a window on the screen.
  async windowGeometry(id) {
    const shell = await this.xdotool(['getwindowgeometry', '--shell', id]);
    const value = (name) => Number(shell.match(new RegExp(`^${name}=(\\d+)`, 'm'))[1]);
    return { x: value('X'), y: value('Y'), width: value('WIDTH'), height: value('HEIGHT') };
  }

  // Closes a window as its title bar's close button would.
  closeWindow(id) {
    return mustRun(helper('gui-close-window'), [id], { env: this.env });
  }

  // How many colours a window shows: a handful while it is blank, many once a page is painted.
  // (Read from the screen: the toplevel's own X window does not hold the web view's drawing.)
  async windowColours(id) {
    const { x, y, width, height } = await this.windowGeometry(id);
    const script = `import -display "$1" -window root png:- | convert png:- -crop "$2" -format %k info:`;
    return Number(await mustRun('sh', ['-c', script, 'sh', this.display, `${width}x${height}+${x}+${y}`], { env: this.env }));
  }

  // A screenshot of the whole screen, dialogs included, as PNG.
  async screenshot(file) {
    await mustRun('import', ['-display', this.display, '-window', 'root', file], { env: this.env });
  }
}
