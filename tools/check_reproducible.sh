#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the checked-out commit twice, each from a folder of its own (other
# names, another time zone, locale and umask), with the same
# SOURCE_DATE_EPOCH, and compares what comes out: the .deb must be the same
# bytes and the web site the same files. On a difference diffoscope shows
# where (when it is installed).
#
#   check_reproducible.sh [JOBS]
# SOURCE_DATE_EPOCH defaults to the commit's time; KEEP=1 keeps the folders.
set -euo pipefail

jobs=${1:-4}
repo=$(git rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse HEAD)
: "${SOURCE_DATE_EPOCH:=$(git -C "$repo" log -1 --format=%ct "$commit")}"
export SOURCE_DATE_EPOCH
# Emscripten's optimizer finds Debian's acorn there.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

work=$(mktemp -d "${TMPDIR:-/tmp}/periwoxs-reproducible.XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then
  echo "The builds stay in $work"
else
  trap 'rm -rf "$work"' EXIT
fi
if ! git -C "$repo" diff --quiet HEAD; then
  echo "note: uncommitted changes are not part of the check (it builds $commit)" >&2
fi

# build NAME SOURCE_FOLDER TZ LANG UMASK: the .deb and the web site of the
# commit, copied to $work/NAME.
build() {
  local name=$1 source=$2
  mkdir -p "$source"
  git -C "$repo" archive "$commit" | tar -x -C "$source"
  (
    cd "$source"
    export TZ=$3 LC_ALL=$4
    umask "$5"
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPERIWOXS_TESTS=OFF -DPERIWOXS_BENCHMARKS=OFF >/dev/null
    cmake --build build -j "$jobs" >/dev/null
    # Packed under umask 022, as dpkg-buildpackage and make package pack.
    (cd build && umask 022 && cpack -G DEB >/dev/null)
    emcmake cmake -S . -B build-web -DPERIWOXS_WEB=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build-web -j "$jobs" >/dev/null
  ) >"$work/$name.log" 2>&1 || {
    echo "check_reproducible: the $name build failed:" >&2
    tail -n 20 "$work/$name.log" >&2
    exit 1
  }
  mkdir -p "$work/$name"
  cp "$source"/build/periwoxs_*.deb "$work/$name/"
  cp -r "$source/build-web/site" "$work/$name/site"
}

echo "Building $commit twice with SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH ..."
build first "$work/one/periwoxs" UTC C.UTF-8 0022
build second "$work/a-second-folder/with a longer name/src" Pacific/Auckland C 0002

status=0
deb=$(cd "$work/first" && ls periwoxs_*.deb)
echo "The .deb files ($deb):"
sha256sum "$work/first/$deb" "$work/second/$deb" | sed "s|$work/||"
# The site: every file's digest, by name.
site_digest() { (cd "$1" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum); }
site_digest "$work/first/site" >"$work/first.site"
site_digest "$work/second/site" >"$work/second.site"
echo "The web sites (digest of the list of their files' digests):"
for name in first second; do
  printf '%s  %s/site\n' "$(sha256sum <"$work/$name.site" | cut -d' ' -f1)" "$name"
done

differ() {
  status=1
  echo "DIFFERENT: $1" >&2
  if command -v diffoscope >/dev/null; then
    diffoscope --text - "$2" "$3" | head -n 200 >&2 || true
  fi
}
cmp -s "$work/first/$deb" "$work/second/$deb" || differ "the .deb files" "$work/first/$deb" "$work/second/$deb"
cmp -s "$work/first.site" "$work/second.site" || differ "the web sites" "$work/first/site" "$work/second/site"
if [ "$status" = 0 ]; then
  echo "ok: the two builds are the same, byte for byte"
fi
exit "$status"
