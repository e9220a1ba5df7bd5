#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the C++ sources follow .clang-format; with --fix, formats them.
#   tools/check_format.sh [--fix] [SOURCE_DIR]
# Formatting differs between clang-format versions, so only the version the
# style was written for (14) judges; another one skips the check and says so.
set -euo pipefail
fix=0
if [ "${1:-}" = "--fix" ]; then fix=1; shift; fi
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

tool=
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1 && "$candidate" --version | grep -q 'version 14\.'; then
    tool=$candidate
    break
  fi
done
if [ -z "$tool" ]; then
  echo "skipped: clang-format 14 is not installed"
  exit 0
fi

# Every C++ file of the project's own folders.
mapfile -d '' files < <(find apps board console game host tests bench tools \
  -type f \( -name '*.cpp' -o -name '*.h' \) -not -path '*/node_modules/*' -print0 | sort -z)
if [ "$fix" = 1 ]; then
  "$tool" -i "${files[@]}"
  exit 0
fi
# One call for all: each line that would change is reported with its file.
if report=$("$tool" --dry-run --Werror "${files[@]}" 2>&1); then
  echo "${#files[@]} files follow .clang-format"
  exit 0
fi
echo "these files do not follow .clang-format (tools/check_format.sh --fix formats them):"
printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/  \1/p' | sort -u
exit 1
