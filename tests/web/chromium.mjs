// SPDX-License-Identifier: MIT
// Finding Chromium and the switches it runs with in tests and measurements.
import fs from 'node:fs';
import path from 'node:path';

// PERIWOXS_CHROMIUM names the browser; otherwise the first of the usual names
// on PATH. Null when there is none.
export function chromiumPath() {
  const named = process.env.PERIWOXS_CHROMIUM;
  if (named) return fs.existsSync(named) ? named : null;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

// A quiet browser that fetches nothing of its own; the sandbox only goes
// where it cannot work, when running as root.
export function chromiumArgs() {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return args;
}
