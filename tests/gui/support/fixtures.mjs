// Encrypted documents made for a test by the tests' encryptor (tools/make_fixture.cpp).
import crypto from 'node:crypto';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { helper } from './paths.mjs';
import { mustRun } from './processes.mjs';

export const PASSWORD = 'correct horse';

// Writes `name` into `folder` and answers { path, sha256 } (sha256: the plaintext's).
// Options: password, fileName (the name stored in the document), kdf ('pbkdf2', 'argon2id'),
// cipher ('aes-gcm', 'chacha20-poly1305'), plaintext (text or bytes) or streamingMib (a
// streaming document of that many MiB), certificate (a certificate-mode document), zip (the
// document stored inside a .zip named `name`).
export async function makeDocument(folder, name, options = {}) {
  const work = await fs.mkdtemp(path.join(folder, '.fixture-'));
  try {
    const document = path.join(work, options.zip ? 'document.cry' : name);
    const args = [document, '--password', options.password ?? PASSWORD];
    if (options.fileName !== undefined) args.push('--file-name', options.fileName);
    if (options.kdf) args.push('--kdf', options.kdf);
    if (options.cipher) args.push('--cipher', options.cipher);
    if (options.certificate) args.push('--certificate');
    if (options.streamingMib) args.push('--streaming-mib', String(options.streamingMib));
    if (options.plaintext !== undefined) {
      const plaintextFile = path.join(work, 'plaintext');
      await fs.writeFile(plaintextFile, options.plaintext);
      args.push('--plaintext', plaintextFile);
    }
    const sha256 = (await mustRun(helper('make_fixture'), args)).trim();
    const target = path.join(folder, name);
    if (options.zip) {
      await mustRun('zip', ['-q', '-j', '-0', target, document]);
    } else {
      await fs.rename(document, target);
    }
    return { path: target, sha256 };
  } finally {
    await fs.rm(work, { recursive: true, force: true });
  }
}

// One 1 GiB streaming document for a whole test file, made before its tests and removed after
// them: its decryption lasts long enough to end the program in the middle of it. Answers a
// function that links it into a sandbox's files as archive.cry and answers that path.
export function largeDocumentForEachTest() {
  let folder;
  let document;
  before(async () => {
    folder = await fs.mkdtemp(path.join(os.tmpdir(), 'veltrane-gui-large-'));
    document = await makeDocument(folder, 'archive.cry', { fileName: 'archive.tar', streamingMib: 1024 });
  });
  after(() => fs.rm(folder, { recursive: true, force: true }));
  return async (sandbox) => {
    const linked = path.join(sandbox.files, 'archive.cry');
    await fs.link(document.path, linked);
    return linked;
  };
}

export async function sha256File(file) {
  const hash = crypto.createHash('sha256');
  for await (const chunk of (await fs.open(file)).createReadStream()) hash.update(chunk);
  return hash.digest('hex');
}
