#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The web page in headless Chromium (browser_test.mjs), as one ctest. Skipped
# (exit 77) where Emscripten or Chromium is missing. Brings the site in
# build-web/ up to date first. The test drives Chromium with puppeteer-core,
# the version pinned in package-lock.json, which it fetches once from the npm
# registry into tests/web/node_modules (`npm ci`), saying so; where the
# registry cannot be reached it skips, in one line.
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
  version=$(sed -n 's/.*"puppeteer-core": "\(.*\)".*/\1/p' "$here/package.json")
  echo "fetching puppeteer-core $version and its dependencies from the npm registry into $here/node_modules (once)"
  log=$(mktemp)
  if ! (cd "$here" && npm ci --no-audit --no-fund --loglevel=error --fetch-retries=1 --fetch-timeout=30000 \
    </dev/null >"$log" 2>&1); then
    # No network, no name service, a registry that does not answer: nothing
    # of ours to test without the package, so the test skips. Any other
    # failure (a lock file that does not match) is one.
    if grep -qE 'E(NOTFOUND|AI_AGAIN|CONNREFUSED|CONNRESET|TIMEDOUT|NETUNREACH|HOSTUNREACH)|network|request to .* failed' "$log"; then
      echo "SKIP: the npm registry cannot be reached to fetch puppeteer-core (npm ci in tests/web: $(grep -m1 -E 'code|network|failed' "$log"))"
      rm -f "$log"
      exit 77
    fi
    echo "FAIL: npm ci in tests/web:"
    cat "$log"
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
  echo "fetched: $(du -sh "$here/node_modules" | cut -f1) in $here/node_modules"
fi
exec node "$here/browser_test.mjs" "$source_dir/build-web/site" "$run_dir" "$source_dir"
