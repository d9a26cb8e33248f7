// Folders of one application run: its home, data, configuration, temporary and runtime folders,
// and a folder for the test's documents. The environment built from them is all the program
// sees of the machine's user.
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

export async function makeSandbox() {
  const root = await fs.mkdtemp(path.join(os.tmpdir(), 'veltrane-gui-'));
  const folders = {
    root,
    home: path.join(root, 'home'),
    dataHome: path.join(root, 'data'),
    configHome: path.join(root, 'config'),
    cacheHome: path.join(root, 'cache'),
    runtimeDir: path.join(root, 'runtime'),
    tmp: path.join(root, 'tmp'),
    files: path.join(root, 'files'),
  };
  for (const [name, folder] of Object.entries(folders)) {
    if (name !== 'root') await fs.mkdir(folder, { mode: 0o700 });
  }
  return {
    ...folders,
    env: {
      HOME: folders.home,
      XDG_DATA_HOME: folders.dataHome,
      XDG_CONFIG_HOME: folders.configHome,
      XDG_CACHE_HOME: folders.cacheHome,
      XDG_RUNTIME_DIR: folders.runtimeDir,
      TMPDIR: folders.tmp,
    },
    // Processes of the run that are still ending may write a last file meanwhile.
    remove: () => fs.rm(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 }),
  };
}

// Entries of `folder`, sorted, for comparing what a run left behind.
export async function listFolder(folder) {
  return (await fs.readdir(folder)).sort();
}
