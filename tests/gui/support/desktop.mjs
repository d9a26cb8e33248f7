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

  async waitForWindow(titlePattern, timeoutMs = 60000) {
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

  // Runs ImageMagick's convert on a picture of the screen cropped to `area` ({ x, y, width,
  // height }, or the whole screen), with `output` (its last arguments). The picture is taken from
  // the screen since the toplevel's own X window does not hold the web view's drawing.
  convertScreen(area, output) {
    const crop = area ? `${area.width}x${area.height}+${area.x}+${area.y}` : '100%';
    const script = 'display=$1 crop=$2; shift 2; import -display "$display" -window root png:- | convert png:- -crop "$crop" +repage "$@"';
    return mustRun('sh', ['-c', script, 'sh', this.display, crop, ...output], { env: this.env });
  }

  // A PNG of the screen, or of the part of it that `area` covers.
  async screenshot(file, area) {
    await this.convertScreen(area, [file]);
  }

  // What a window shows: { colours, signature } (a handful of colours while it is blank, many
  // once a page is painted; the signature is a hash of its pixels).
  async windowLook(id) {
    const [signature, colours] = (await this.convertScreen(await this.windowGeometry(id), ['-format', '%# %k', 'info:'])).split(' ');
    return { signature, colours: Number(colours) };
  }

}
