// The page's message channel in the real window: how the two commands read their arguments,
// routing by exact name, and several commands at once.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { makeDocument, PASSWORD } from './support/fixtures.mjs';
import { openApp, sandboxFor, useDesktop } from './support/harness.mjs';
import { invoke } from './support/page.mjs';
import { mustRun, waitFor } from './support/processes.mjs';
import { listFolder } from './support/sandbox.mjs';

const on = useDesktop();
const PLAINTEXT = 'quarterly figures\n';

test('the commands read their arguments by the rules, and a refused argument runs nothing', async (t) => {
  const sandbox = await sandboxFor(t);
  const { path: document } = await makeDocument(sandbox.files, 'report.cry', { fileName: 'report.pdf', plaintext: PLAINTEXT });
  const chosenOutput = path.join(sandbox.files, 'chosen.txt');
  const run = await openApp(on.desktop, sandbox);

  const refused = (names) => ({ resolved: false, names });
  const decrypted = (outputName) => ({ resolved: true, outputName });
  const cases = [
    ['get_file_info', {}, refused(['filePath', 'get_file_info'])],
    ['get_file_info', { filePath: 5 }, refused(['filePath', 'get_file_info'])],
    ['get_file_info', { filePath: null }, refused(['filePath', 'get_file_info'])],
    ['get_file_info', { filePath: [document] }, refused(['filePath', 'get_file_info'])],
    ['get_file_info', { FilePath: document }, refused(['filePath', 'get_file_info'])],
    ['get_file_info', { filePath: document, extra: 1 }, { resolved: true }],
    ['decrypt_file', { filePath: document, password: null, outputPath: null }, refused(['password', 'decrypt_file'])],
    ['decrypt_file', { filePath: document, outputPath: null }, refused(['password', 'decrypt_file'])],
    ['decrypt_file', { filePath: document, password: 7, outputPath: null }, refused(['password', 'decrypt_file'])],
    ['decrypt_file', { filePath: document, password: PASSWORD, outputPath: 5 }, refused(['outputPath', 'decrypt_file'])],
    ['decrypt_file', { filePath: document, password: PASSWORD, outputPath: false }, refused(['outputPath', 'decrypt_file'])],
    ['decrypt_file', { filePath: 1, password: null, outputPath: 5 }, refused(['filePath', 'decrypt_file'])],
    ['decrypt_file', { filePath: document, password: PASSWORD }, decrypted('report.pdf')],
    ['decrypt_file', { filePath: document, password: PASSWORD, outputPath: null }, decrypted('report-1.pdf')],
    ['decrypt_file', { filePath: document, password: PASSWORD, outputPath: null, extra: [1] }, decrypted('report-2.pdf')],
    ['decrypt_file', { filePath: document, password: PASSWORD, outputPath: chosenOutput }, decrypted('chosen.txt')],
  ];
  for (const [command, args, expected] of cases) {
    const label = `${command} ${JSON.stringify(args)}`;
    const answer = await invoke(run.session, command, args);
    assert.equal(answer.resolved, expected.resolved, `${label}: ${JSON.stringify(answer)}`);
    if (!expected.resolved) {
      assert.equal(answer.type, 'string', `${label} must reject with a plain text`);
      for (const name of expected.names) assert.ok(answer.value.includes(name), `${label}: "${answer.value}" names no ${name}`);
      if (expected.names[0] === 'filePath') assert.ok(!answer.value.includes('password'), `${label}: "${answer.value}"`);
    } else if (command === 'get_file_info') {
      assert.equal(answer.value.file_name, 'report.pdf', label);
    } else {
      assert.deepEqual(answer.value, {
        success: true,
        output_path: path.join(sandbox.files, expected.outputName),
        file_name: 'report.pdf',
        error_key: null,
        error_message: null,
      }, label);
    }
  }
  // Only the four accepted decryptions wrote anything, each the whole plaintext.
  const outputs = ['chosen.txt', 'report-1.pdf', 'report-2.pdf', 'report.pdf'];
  assert.deepEqual(await listFolder(sandbox.files), [...outputs, 'report.cry'].sort());
  for (const output of outputs) assert.equal(await fs.readFile(path.join(sandbox.files, output), 'utf8'), PLAINTEXT);
});

test('a command name is matched exactly: other cases and trailing spaces are not found', async (t) => {
  const sandbox = await sandboxFor(t);
  const { path: document } = await makeDocument(sandbox.files, 'report.cry', { plaintext: PLAINTEXT });
  const run = await openApp(on.desktop, sandbox);
  for (const command of ['Decrypt_file', 'decrypt_file ', 'DECRYPT_FILE', 'Get_file_info', 'get_file_info ', ' get_file_info', 'decrypt-file']) {
    const answer = await invoke(run.session, command, { filePath: document, password: PASSWORD, outputPath: null });
    assert.equal(answer.resolved, false, `"${command}" was handled`);
    assert.equal(answer.type, 'string');
    assert.ok(answer.value.includes(command.trim()), `"${answer.value}" does not name "${command}"`);
  }
  assert.deepEqual(await listFolder(sandbox.files), ['report.cry']);
});

// The large call opens a named pipe, which holds it until the test opens the other end,
// however fast or slow the machine: the small call must be answered meanwhile.
test('two slow commands at once are both answered, the small one not held until the large one ends', async (t) => {
  const sandbox = await sandboxFor(t);
  const large = path.join(sandbox.files, 'large.cry');
  await mustRun('mkfifo', [large]);
  const small = await makeDocument(sandbox.files, 'small.cry', { fileName: 'small.txt', plaintext: PLAINTEXT });
  const run = await openApp(on.desktop, sandbox);
  await run.session.execute(
    `const [large, password] = arguments;
     window.__large = null;
     window.daride.invoke('decrypt_file', { filePath: large, password, outputPath: null })
       .then((result) => { window.__large = { success: result.success }; }, (error) => { window.__large = { error: String(error) }; });`,
    [large, PASSWORD],
  );
  const answer = await invoke(run.session, 'decrypt_file', { filePath: small.path, password: PASSWORD, outputPath: null });
  assert.equal(answer.resolved, true, answer.value);
  assert.equal(answer.value.success, true, JSON.stringify(answer.value));
  assert.equal(await run.session.execute('return window.__large'), null, 'the large call ended before it was let go');

  // Opening the other end without waiting succeeds only while the large call waits on it.
  const pipe = await waitFor(() => fs.open(large, fs.constants.O_WRONLY | fs.constants.O_NONBLOCK), {
    what: 'the large call to open its pipe',
  });
  await pipe.close();
  // A pipe is no document: the large call answers with its failure, and writes nothing.
  const largeAnswer = await waitFor(() => run.session.execute('return window.__large'), { what: 'the large call to answer' });
  assert.deepEqual(largeAnswer, { success: false });
  assert.deepEqual(await listFolder(sandbox.files), ['large.cry', 'small.cry', 'small.txt']);
});
