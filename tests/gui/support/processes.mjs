// Child processes that a test starts: their output kept for diagnostics, and stopped on every
// path (a test's `after` hooks, or the test process ending).
import { spawn } from 'node:child_process';

const running = new Set();

process.on('exit', () => {
  for (const child of running) child.kill('SIGKILL');
});

// Starts `command` and answers a handle: `exited` resolves with { code, signal } when it ends.
export function startProcess(command, args, { env = process.env, cwd, stdio } = {}) {
  const child = spawn(command, args, { env, cwd, stdio: stdio ?? ['ignore', 'pipe', 'pipe'] });
  running.add(child);
  let output = '';
  const keep = (chunk) => {
    output = (output + chunk).slice(-64 * 1024);
  };
  child.stdout?.on('data', keep);
  child.stderr?.on('data', keep);
  const exited = new Promise((resolve, reject) => {
    child.on('error', reject);
    child.on('exit', (code, signal) => {
      running.delete(child);
      resolve({ code, signal });
    });
  });
  exited.catch(() => {});
  return {
    child,
    pid: child.pid,
    exited,
    output: () => output,
    stop: () => stopProcess(child, exited),
  };
}

// SIGTERM, then SIGKILL if it has not ended within `graceMs`.
export async function stopProcess(child, exited, graceMs = 2000) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  child.kill('SIGTERM');
  const timer = setTimeout(() => child.kill('SIGKILL'), graceMs);
  await exited.catch(() => {});
  clearTimeout(timer);
}

// Runs `command` to its end and answers { code, stdout, stderr }.
export function runProcess(command, args, { env = process.env, cwd } = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { env, cwd, stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (chunk) => (stdout += chunk));
    child.stderr.on('data', (chunk) => (stderr += chunk));
    child.on('error', reject);
    child.on('exit', (code) => resolve({ code, stdout, stderr }));
  });
}

// Like runProcess, but a non-zero status is an error naming the command and its output.
export async function mustRun(command, args, options) {
  const result = await runProcess(command, args, options);
  if (result.code !== 0) {
    throw new Error(`${command} ${args.join(' ')} ended with ${result.code}: ${result.stderr}`);
  }
  return result.stdout;
}

// Polls `probe` until it answers something truthy, and answers that; fails after `timeoutMs`.
export async function waitFor(probe, { timeoutMs = 30000, intervalMs = 50, what = 'a condition' } = {}) {
  const deadline = Date.now() + timeoutMs;
  let lastError;
  for (;;) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() > deadline) {
      const reason = lastError ? `: ${lastError.message}` : '';
      throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}${reason}`);
    }
    await new Promise((resolve) => setTimeout(resolve, intervalMs));
  }
}
