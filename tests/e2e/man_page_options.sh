#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The manual page lists the options the program takes, in the same order and
# with the same argument names, and renders without a warning.
source "$(dirname "$0")/headless_lib.bash"
source_dir=$2
page=$source_dir/dist/periwoxs.6

# "--option ARG" for every option a user can give, from the program's own
# option table, in the help's order.
"$run_dir/periwoxs" --list-options >listed_options.txt || fail "--list-options failed"

# The same from the heads of the paragraphs under OPTIONS in the page:
# ".B \-\-mute", ".BI \-\-volume " 0..100"", ".BR \-h ", " \-\-help".
sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | awk 'previous == ".TP" { print } { previous = $0 }' |
  sed -E 's/\\-/-/g; s/^\.B[IR]? +//; s/"//g; s/ , / /' | while read -r first second _; do
  case $second in
    -*) printf '%s\n%s\n' "$first" "$second" ;;
    *) printf '%s %s\n' "$first" "$second" ;;
  esac
done | sed -E 's/ $//' >page_options.txt

[ -s listed_options.txt ] || fail "--list-options lists no options"
diff -u listed_options.txt page_options.txt >options.diff ||
  fail "the manual page's options differ from the program's (- program, + page):
$(cat options.diff)"

warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
