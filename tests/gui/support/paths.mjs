// Where the window tests find the application, their helper programs and the built page.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const REPO_DIR = fileURLToPath(new URL('../../../', import.meta.url));
export const BUILD_DIR = process.env.VELTRANE_BUILD_DIR ?? path.join(REPO_DIR, 'build/default');
export const APP = path.join(BUILD_DIR, 'src/vizaraze-vizedo');
export const UI_DIST_DIR = path.join(REPO_DIR, 'ui/dist');
export const SCREENSHOT_DIR = path.join(BUILD_DIR, 'gui-screenshots');
// Loaded with LD_PRELOAD, it plays the faults that VELTRANE_TEST_FAULTS names (see its source).
export const FAULT_SHIM = path.join(BUILD_DIR, 'ostrak-core/tests/libfault-shim.so');

export function helper(name) {
  return path.join(BUILD_DIR, 'tests/gui/helpers', name);
}
