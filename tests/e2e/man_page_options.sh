#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The manual page lists the options --help lists, with the same argument names,
# and renders without a warning.
source "$(dirname "$0")/headless_lib.bash"
source_dir=$2
page=$source_dir/dist/periwoxs.6

# "--option ARG" for every option --help lists: the option column ends at two
# spaces; a parser's type note (":INT in [0 - 100]") is not part of the argument.
"$run_dir/periwoxs" --help >help.txt || fail "--help failed"
grep -E '^ +-' help.txt | sed -E 's/^ +//; s/  .*//; s/, +-/,-/g; s/:[A-Z]+( .*)?$//' | while read -r names argument; do
  for name in ${names//,/ }; do
    printf '%s %s\n' "$name" "$argument"
  done
done | sed -E 's/ $//' | sort >help_options.txt

# The same from the heads of the paragraphs under OPTIONS in the page:
# ".B \-\-mute", ".BI \-\-volume " 0..100"", ".BR \-h ", " \-\-help".
sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | awk 'previous == ".TP" { print } { previous = $0 }' |
  sed -E 's/\\-/-/g; s/^\.B[IR]? +//; s/"//g; s/ , / /' | while read -r first second _; do
  case $second in
    -*) printf '%s\n%s\n' "$first" "$second" ;;
    *) printf '%s %s\n' "$first" "$second" ;;
  esac
done | sed -E 's/ $//' | sort >page_options.txt

[ -s help_options.txt ] || fail "no options found in --help: $(cat help.txt)"
diff -u help_options.txt page_options.txt >options.diff ||
  fail "the manual page's options differ from --help's (- help, + page):
$(cat options.diff)"

warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
