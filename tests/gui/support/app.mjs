// One run of the application under a Desktop, started by WebKitWebDriver as a user would start
// it (no arguments), with its process id and exit status recorded by a small wrapper.
import fs from 'node:fs/promises';
import path from 'node:path';
import { APP } from './paths.mjs';
import { waitFor } from './processes.mjs';
import { WebDriver } from './webdriver.mjs';

export const WINDOW_TITLE = 'Veltrane Daride';
// The smallest size the window keeps to: the card with a failure box below it fits unscrolled.
export const SMALLEST_WINDOW = { width: 600, height: 640 };
const CLOSED_UPDATE_URL = 'http://127.0.0.1:1/api/versions.php';
const TITLE_PATTERN = `^${WINDOW_TITLE}$`;

// The driver starts `binary` itself; this wrapper stands in for it so that the test learns the
// program's process id and exit status. A driver that ends the wrapper ends the program too.
function wrapperScript(runDir) {
  const quote = (text) => `'${text.replaceAll("'", `'\\''`)}'`;
  return `#!/bin/sh
${quote(APP)} "$@" &
child=$!
echo "$child" > ${quote(path.join(runDir, 'pid'))}
trap 'kill "$child" 2>/dev/null' TERM INT HUP
while :; do
  wait "$child"
  status=$?
  kill -0 "$child" 2>/dev/null || break
done
echo "$status" > ${quote(path.join(runDir, 'status'))}.part
mv ${quote(path.join(runDir, 'status'))}.part ${quote(path.join(runDir, 'status'))}
exit "$status"
`;
}

let runs = 0;

// Starts the application. `env` adds to (or, with undefined values, removes from) the
// environment; `automation: false` leaves DARIDE_AUTOMATION out, and the run then has no
// session but `sessionError`.
export async function launchApp(desktop, sandbox, { env = {}, automation = true, sessionTimeoutMs = 30000 } = {}) {
  const runDir = path.join(sandbox.root, `run-${++runs}`);
  await fs.mkdir(runDir);
  const wrapper = path.join(runDir, 'app.sh');
  await fs.writeFile(wrapper, wrapperScript(runDir), { mode: 0o755 });

  const fullEnv = {
    ...desktop.env,
    LANG: 'en_US.UTF-8',
    // The update check must never leave the machine: by default it asks a closed loopback port.
    DARIDE_UPDATE_URL: CLOSED_UPDATE_URL,
    ...sandbox.env,
    ...(automation ? { DARIDE_AUTOMATION: '1' } : {}),
    ...env,
  };
  for (const [name, value] of Object.entries(fullEnv)) if (value === undefined) delete fullEnv[name];

  const driver = await WebDriver.start(fullEnv);
  const run = new AppRun(desktop, driver, runDir);
  try {
    run.session = await driver.newSession(wrapper, { timeoutMs: sessionTimeoutMs });
  } catch (error) {
    if (automation) {
      await run.stop();
      throw error;
    }
    run.sessionError = error;
  }
  return run;
}

export class AppRun {
  constructor(desktop, driver, runDir) {
    this.desktop = desktop;
    this.driver = driver;
    this.runDir = runDir;
    this.session = null;
    this.sessionError = null;
  }

  async pid() {
    const text = await waitFor(() => fs.readFile(path.join(this.runDir, 'pid'), 'utf8').catch(() => ''), {
      what: 'the application to start',
    });
    return Number(text.trim());
  }

  alive() {
    return this.pid().then((pid) => {
      try {
        process.kill(pid, 0);
        return true;
      } catch {
        return false;
      }
    });
  }

  // The application's exit status, once it has ended.
  async exitStatus(timeoutMs = 15000) {
    const text = await waitFor(() => fs.readFile(path.join(this.runDir, 'status'), 'utf8').catch(() => ''), {
      timeoutMs,
      what: 'the application to exit',
    });
    return Number(text.trim());
  }

  window(timeoutMs) {
    return this.desktop.waitForWindow(TITLE_PATTERN, timeoutMs);
  }

  // Closes the window as a user would, and answers the exit status.
  async closeWindow() {
    await this.desktop.closeWindow(await this.window());
    return this.exitStatus();
  }

  // Ends whatever is left of the run: the session, the driver, and the program if it still runs.
  async stop() {
    if (this.session) await this.session.delete().catch(() => {});
    await this.driver.stop();
    const pid = await fs.readFile(path.join(this.runDir, 'pid'), 'utf8').catch(() => '');
    if (pid) {
      try {
        process.kill(Number(pid), 'SIGKILL');
      } catch {
        // already ended
      }
    }
  }
}
