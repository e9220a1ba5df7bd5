#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures the web page (build-web/site, `make web`) in headless Chromium:
# the site's gzip transfer size, the first picture after the page loads, CPU
# of the tab waiting at the prompt and while the die rolls, key to canvas
# change, and the sound's queue-to-ear latency.
#   bash bench/web_measure.sh [site folder]   (default: build-web/site)
# Uses the puppeteer-core of tests/web (npm ci there first).
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
SOURCE=$(dirname "$HERE")
SITE=$(cd "${1:-$SOURCE/build-web/site}" && pwd) || { echo "no site folder: run make web" >&2; exit 1; }

echo "== transfer size (gzip -9 of every file of the site; the web_browser test's budget: 120 KB)"
total=0
for file in $(cd "$SITE" && find . -type f | sed 's|^\./||' | sort); do
  raw=$(stat -c %s "$SITE/$file")
  packed=$(gzip -9 -c "$SITE/$file" | wc -c)
  total=$((total + packed))
  printf '  %-18s %8d bytes, %7d gzip\n' "$file" "$raw" "$packed"
done
awk -v t="$total" 'BEGIN {printf "size: %.1f KB gzip in all\n", t / 1024}'

if [ ! -d "$SOURCE/tests/web/node_modules/puppeteer-core" ]; then
  (cd "$SOURCE/tests/web" && npm ci --no-audit --no-fund --loglevel=error) || exit 1
fi
exec node "$HERE/web_measure.mjs" "$SITE"
