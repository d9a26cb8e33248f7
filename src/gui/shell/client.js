// The page's client of the shell: window.daride. Injected into the main frame before any
// page script runs; the shell calls this function with the run's settings:
// { handler, key, updateUrl? }.
(function installDarideClient(config) {
  'use strict';
  const channel = window.webkit.messageHandlers[config.handler];
  const callbacks = new Map();
  let nextCallbackId = 1;

  // Answers come back as text: "1" and the result's JSON, or "0" and the rejection's text.
  function invoke(command, args) {
    let argsJson;
    try {
      argsJson = JSON.stringify(args === undefined ? {} : args);
    } catch (e) {
      return Promise.reject(String(e));
    }
    if (typeof command !== 'string' || argsJson === undefined) {
      return Promise.reject('invoke needs a command name and JSON arguments');
    }
    return channel.postMessage([config.key, command, argsJson]).then(
      (answer) => {
        if (answer[0] === '1') return JSON.parse(answer.slice(1));
        throw answer.slice(1);
      },
      (error) => {
        throw String(error && error.message !== undefined ? error.message : error);
      },
    );
  }

  function transformCallback(fn) {
    const id = nextCallbackId++;
    callbacks.set(id, fn);
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  // The shell delivers events here; a callback that was unregistered meanwhile gets nothing.
  function deliver(id, message) {
    const fn = callbacks.get(id);
    if (fn) fn(message);
  }

  const daride = { invoke, transformCallback, unregisterCallback };
  if (typeof config.updateUrl === 'string') daride.updateUrl = config.updateUrl;
  Object.defineProperty(window, 'daride', { value: Object.freeze(daride), enumerable: true });
  Object.defineProperty(window, '__darideDeliver', { value: deliver });
})
