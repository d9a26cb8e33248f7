// What the tests do with the page in the window: call its shell client, read what it shows,
// press its buttons.
import { waitFor } from './processes.mjs';

// A text as an XPath string literal, quotes included.
export function xpathLiteral(text) {
  if (!text.includes("'")) return `'${text}'`;
  if (!text.includes('"')) return `"${text}"`;
  return `concat('${text.replaceAll("'", `', "'", '`)}')`;
}

// Calls window.daride.invoke in the page and answers { resolved, value, type }: how the promise
// ended, with what, and the value's JavaScript type.
export function invoke(session, command, args, timeoutMs = 30000) {
  return session.executeAsync(
    `const [command, args, done] = arguments;
     const call = args === null ? window.daride.invoke(command) : window.daride.invoke(command, args);
     call.then((value) => done({ resolved: true, value, type: typeof value }),
               (value) => done({ resolved: false, value: String(value), type: typeof value }));`,
    [command, args ?? null],
    timeoutMs,
  );
}

// Waits for the page to be mounted and the shell client to be there.
export async function waitForPage(session) {
  await session.setScriptTimeout(60000);
  await waitFor(
    () => session.execute("return !!window.daride && document.readyState === 'complete' && !!document.querySelector('#app')?.children.length"),
    { timeoutMs: 20000, what: 'the page to load' },
  );
}

export function pageText(session) {
  return session.execute('return document.body.innerText');
}

export function waitForText(session, text, timeoutMs = 15000) {
  return waitFor(() => pageText(session).then((shown) => shown.includes(text)), {
    timeoutMs,
    what: `the page to show "${text}"`,
  });
}

export function waitForNoText(session, text, timeoutMs = 15000) {
  return waitFor(() => pageText(session).then((shown) => !shown.includes(text)), {
    timeoutMs,
    what: `"${text}" to leave the page`,
  });
}

// The button whose visible text or accessible name is `name`.
export function button(session, name) {
  const literal = xpathLiteral(name);
  return session.find('xpath', `//button[normalize-space()=${literal} or @aria-label=${literal}]`);
}

export async function clickButton(session, name) {
  const found = await waitFor(() => button(session, name), { what: `a button "${name}"` });
  await found.click();
}

export async function typePassword(session, text) {
  const field = await session.find('css selector', '#password');
  await field.sendKeys(text);
}

export function passwordValue(session) {
  return session.execute("return document.querySelector('#password')?.value ?? null");
}
