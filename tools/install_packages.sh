#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the Debian packages that are missing.
#   tools/install_packages.sh [--tools "cmd:pkg ..."] "<what needs them>" pkg...
# A package counts as missing when dpkg does not list it as installed; with
# --tools, each cmd:pkg also names pkg when the command cmd is not found (so a
# command from elsewhere counts). As root the missing ones are installed with
# apt-get (once more after apt-get update when that fails); otherwise the one
# `sudo apt-get install ...` line is printed and the script fails. Silent when
# nothing is missing.
set -u
tools=""
if [ "${1-}" = --tools ]; then
  tools=$2
  shift 2
fi
what=$1
shift

missing=""
for entry in $tools; do
  command -v "${entry%%:*}" >/dev/null 2>&1 || missing="$missing ${entry#*:}"
done
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" = 0 ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  # shellcheck disable=SC2086  # one word a package
  apt-get install -y --no-install-recommends $missing </dev/null \
    || { apt-get update </dev/null && apt-get install -y --no-install-recommends $missing </dev/null; }
else
  echo "$what needs these packages. Install them with:"
  echo "  sudo apt-get install$missing"
  exit 1
fi
