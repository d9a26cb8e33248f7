// A minimal W3C WebDriver client for WebKitWebDriver, over fetch to 127.0.0.1. Every call has a
// time-out: creating a session hangs when the program refuses automation.
import net from 'node:net';
import { startProcess, waitFor } from './processes.mjs';

const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';
const DEFAULT_TIMEOUT_MS = 60000;

export class WebDriverError extends Error {
  constructor(method, path, status, value) {
    super(`${method} ${path}: ${value?.error ?? status}: ${value?.message ?? JSON.stringify(value)}`);
    this.error = value?.error;
  }
}

async function freePort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

async function request(baseUrl, method, path, body, timeoutMs = DEFAULT_TIMEOUT_MS) {
  let response;
  let text;
  try {
    response = await fetch(baseUrl + path, {
      method,
      headers: body === undefined ? {} : { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(timeoutMs),
    });
    text = await response.text();
  } catch (error) {
    throw new Error(`${method} ${path}: ${error.name === 'TimeoutError' ? `no answer within ${timeoutMs} ms` : error.message}`);
  }
  const value = text ? JSON.parse(text).value : null;
  if (!response.ok) throw new WebDriverError(method, path, response.status, value);
  return value;
}

// The driver process. The program it starts inherits the driver's environment, so `env`
// carries DISPLAY, the test's folders and switches such as DARIDE_AUTOMATION.
export class WebDriver {
  static async start(env) {
    const port = await freePort();
    const driver = new WebDriver(startProcess('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { env }), port);
    await waitFor(() => request(driver.baseUrl, 'GET', '/status', undefined, 1000).then((s) => s?.ready !== undefined), {
      timeoutMs: 10000,
      what: `WebKitWebDriver on port ${port}`,
    });
    return driver;
  }

  constructor(process, port) {
    this.process = process;
    this.baseUrl = `http://127.0.0.1:${port}`;
  }

  // Starts `binary` (no arguments unless given) and answers a Session driving its web view.
  async newSession(binary, { args = [], timeoutMs = 20000 } = {}) {
    const capabilities = { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } };
    const value = await request(this.baseUrl, 'POST', '/session', { capabilities }, timeoutMs);
    return new Session(this.baseUrl, value.sessionId);
  }

  stop() {
    return this.process.stop();
  }
}

export class Session {
  constructor(baseUrl, id) {
    this.baseUrl = baseUrl;
    this.prefix = `/session/${id}`;
  }

  call(method, path, body, timeoutMs) {
    return request(this.baseUrl, method, this.prefix + path, body, timeoutMs);
  }

  title() {
    return this.call('GET', '/title');
  }

  url() {
    return this.call('GET', '/url');
  }

  // Runs `script` as a function body with `args` and answers what it returns.
  execute(script, args = [], timeoutMs) {
    return this.call('POST', '/execute/sync', { script, args }, timeoutMs);
  }

  // Runs `script` with `args` followed by a callback, and answers the value passed to it.
  executeAsync(script, args = [], timeoutMs = DEFAULT_TIMEOUT_MS) {
    return this.call('POST', '/execute/async', { script, args }, timeoutMs + 1000);
  }

  // Sets how long an asynchronous script may run before the driver gives up on it.
  setScriptTimeout(ms) {
    return this.call('POST', '/timeouts', { script: ms });
  }

  async find(using, value) {
    const found = await this.call('POST', '/element', { using, value });
    return new Element(this, found[ELEMENT_KEY]);
  }


  delete(timeoutMs = 5000) {
    return this.call('DELETE', '', undefined, timeoutMs);
  }
}

export class Element {
  constructor(session, id) {
    this.session = session;
    this.path = `/element/${id}`;
  }

  call(method, path, body) {
    return this.session.call(method, this.path + path, body);
  }

  click() {
    return this.call('POST', '/click', {});
  }

  sendKeys(text) {
    return this.call('POST', '/value', { text });
  }

  enabled() {
    return this.call('GET', '/enabled');
  }
}
