// A private X server per test file: Xvfb picks a free display number itself (-displayfd), so
// files can run side by side.
import { startProcess } from './processes.mjs';

const SCREEN = { width: 1280, height: 1024 };

export async function startXvfb() {
  const server = startProcess(
    'Xvfb',
    ['-displayfd', '3', '-screen', '0', `${SCREEN.width}x${SCREEN.height}x24`, '-nolisten', 'tcp', '-noreset'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] },
  );
  const number = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('Xvfb gave no display number within 10 s')), 10000);
    server.child.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) {
        clearTimeout(timer);
        resolve(text.trim());
      }
    });
    server.exited.then(({ code }) => reject(new Error(`Xvfb ended with ${code}: ${server.output()}`)));
  });
  return { display: `:${number}`, stop: server.stop };
}
