#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The web page in headless Chromium (browser_test.mjs), as one ctest. Skipped
# (exit 77) where Emscripten or Chromium is missing. Brings the site in
# build-web/ up to date first and installs the pinned puppeteer-core with
# `npm ci` into tests/web/node_modules when it is not there.
#
# Usage: browser_test.sh RUN_DIR SOURCE_DIR
set -u
run_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
here="$source_dir/tests/web"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

if ! command -v emcc >/dev/null; then
  echo "SKIP: emcc is not installed (Debian: apt-get install emscripten node-acorn); the web page is not built"
  exit 77
fi
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "SKIP: node and npm are not installed (Debian: apt-get install nodejs npm)"
  exit 77
fi
chromium=${PERIWOXS_CHROMIUM:-$(command -v chromium || command -v chromium-browser || command -v google-chrome || true)}
if [ -z "$chromium" ] || [ ! -x "$chromium" ]; then
  echo "SKIP: no Chromium found (Debian: apt-get install chromium; or set PERIWOXS_CHROMIUM to the browser)"
  exit 77
fi
export PERIWOXS_CHROMIUM=$chromium

make -s -C "$source_dir" web-site || { echo "FAIL: the web page did not build"; exit 1; }
if [ ! -d "$here/node_modules/puppeteer-core" ] || [ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error </dev/null) || { echo "FAIL: npm ci in tests/web"; exit 1; }
fi
exec node "$here/browser_test.mjs" "$source_dir/build-web/site" "$run_dir" "$source_dir"
