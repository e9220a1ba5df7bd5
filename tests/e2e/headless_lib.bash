# SPDX-License-Identifier: MIT
# Shared by the headless end-to-end scripts (sourced, not a test itself):
# `run_dir` from the first argument, the default SPEED (`default_speed`: the
# run folder's may have been edited by a player), a scratch folder of its own
# to work in (removed on exit), and helpers.
set -u
run_dir=$(cd "$1" && pwd)
default_speed=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../apps" && pwd)/SPEED
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The characters of one row (1..25) of a snapshot's .txt file.
snapshot_row_text() {
  local file=$1 row=$2 cell text=""
  for cell in $(sed -n "${row}p" "$file"); do
    case ${cell:0:2} in
      00) text+=" " ;;
      *) text+=$(printf "\\x${cell:0:2}") ;;
    esac
  done
  printf '%s\n' "$text"
}
