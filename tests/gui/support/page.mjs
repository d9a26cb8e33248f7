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
    { timeoutMs: 60000, what: 'the page to load' },
  );
}

export function pageText(session) {
  return session.execute('return document.body.innerText');
}

export function waitForText(session, text, timeoutMs = 30000) {
  return waitFor(() => pageText(session).then((shown) => shown.includes(text)), {
    timeoutMs,
    what: `the page to show "${text}"`,
  });
}

export function waitForNoText(session, text, timeoutMs = 30000) {
  return waitFor(() => pageText(session).then((shown) => !shown.includes(text)), {
    timeoutMs,
    what: `"${text}" to leave the page`,
  });
}

function buttonPath(name) {
  const literal = xpathLiteral(name);
  return `//button[normalize-space()=${literal} or @aria-label=${literal}]`;
}

// The button whose visible text or accessible name is `name`.
export function button(session, name) {
  return session.find('xpath', buttonPath(name));
}

// The element at `xpath` in the page, in a script run there.
const ELEMENT_AT = 'document.evaluate(xpath, document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue';

// The middle of the element at `xpath` in the page, once it stands still, or null. A box that
// slides in moves under the pointer, and on a busy machine its animation may not advance
// between two looks: every animation that ends is let end first.
function steadyMiddle(session, xpath) {
  return session.executeAsync(
    `const [xpath, done] = arguments;
     const place = () => {
       const element = ${ELEMENT_AT};
       return element && element.getBoundingClientRect();
     };
     const ending = document.getAnimations().filter((animation) => animation.effect?.getComputedTiming().endTime !== Infinity);
     Promise.all(ending.map((animation) => animation.finished.catch(() => {}))).then(() => {
       const first = place();
       setTimeout(() => {
         const second = place();
         const still = first && second && JSON.stringify(first) === JSON.stringify(second);
         done(still ? { x: second.x + second.width / 2, y: second.y + second.height / 2 } : null);
       }, 100);
     });`,
    [xpath],
  );
}

// Clicks a button with the real pointer, as a hand would. (The page fills the window, so a place
// in the page is the same place in the window.) The pointer arrives first and the press waits
// until the page has seen it over the button and drawn a frame since: WebKit hands the page one
// pointer event at a time, and on a busy machine a press sent on the heels of a move can sit
// behind it for seconds, as a hand that clicks before the screen has caught up also finds.
export async function clickButton(run, name) {
  const xpath = buttonPath(name);
  const middle = await waitFor(() => steadyMiddle(run.session, xpath), { what: `a button "${name}"` });
  const window = await run.desktop.windowGeometry(await run.window());
  const at = (value) => String(Math.round(value));
  const [x, y] = [window.x + middle.x, window.y + middle.y];
  await run.session.execute(
    `const [xpath] = arguments;
     const target = ${ELEMENT_AT};
     window.__pointerOver = false;
     window.__pointerWatch?.abort();
     window.__pointerWatch = new AbortController();
     document.addEventListener('mousemove', (event) => {
       const over = target.contains(event.target);
       requestAnimationFrame(() => { window.__pointerOver = over; });
     }, { signal: window.__pointerWatch.signal });`,
    [xpath],
  );
  await run.desktop.xdotool(['mousemove', at(x - 3), at(y)]);
  await run.desktop.xdotool(['mousemove', at(x), at(y)]);
  await waitFor(() => run.session.execute('return window.__pointerOver'), { what: `the pointer over "${name}"` });
  await run.session.execute('window.__pointerWatch.abort()');
  await run.desktop.xdotool(['click', '1']);
}

export async function typePassword(session, text) {
  const field = await session.find('css selector', '#password');
  await field.sendKeys(text);
}

export function passwordValue(session) {
  return session.execute("return document.querySelector('#password')?.value ?? null");
}
