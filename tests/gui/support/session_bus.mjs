// A private D-Bus session bus, so that nothing a test does reaches the machine's own desktop.
import { startProcess } from './processes.mjs';

export async function startSessionBus() {
  const daemon = startProcess('dbus-daemon', ['--session', '--nofork', '--nopidfile', '--print-address=1']);
  const address = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('dbus-daemon gave no address within 10 s')), 10000);
    daemon.child.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) {
        clearTimeout(timer);
        resolve(text.split('\n')[0].trim());
      }
    });
    daemon.exited.then(({ code }) => reject(new Error(`dbus-daemon ended with ${code}: ${daemon.output()}`)));
  });
  return { address, stop: daemon.stop };
}
