// Unit tests never reach the network: a page mounted here whose update check was not handed a
// fake fetch must not ask the real version-information server.
globalThis.fetch = () => Promise.reject(new TypeError('unit tests have no network'))
