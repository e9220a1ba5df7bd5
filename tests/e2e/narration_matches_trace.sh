#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The recorded narration of every replay case tells the game its trace
# records: the same rolls in the same order, each by the token that rolled,
# and each move from the square the token stood on to the square it ended on
# (after its ladder or chute, or where a refused roll left it), and a refused
# roll asks for what the token needs to land on 100.
#
# The answers to F2 asked on the way ("where are the tokens") name the
# squares the trace gives the tokens next: during a walk, where it ends.
#
# Usage: narration_matches_trace.sh RUN_DIR SOURCE_DIR
set -u
source_dir=$(cd "$2" && pwd)

# One line per move of the trace: token, die, from, to. A move step's entry
# holds the die and the square before; the next entry the square after.
trace_moves() {
  awk -F'\t' '
    pending { printf "%s %s %s %s\n", token, die, from, (token == 1 ? $3 : $4); pending = 0 }
    $2 == "player1Move" && $6 != "1B" { token = 1; die = $5; from = $3; pending = 1 }
    $2 == "player2Move" { token = 2; die = $5; from = $4; pending = 1 }
  ' "$1"
}

# The same from the narration's sentences: one line per move, "X rolled D:
# FROM to TO[, ladder up to END | , chute down to END]." or, refused, "X
# rolled D but needs a N or less to proceed, and stays on FROM."
narration_moves() {
  awk -F'\t' '
    function square(text) { return text == "start" ? 0 : text }
    {
      message = $2
      token = (index(message, "Player 1 ") == 1) ? 1 : 2
      if (match(message, / rolled [0-9]+: [a-z0-9]+ to [0-9]+(, (ladder up|chute down) to [0-9]+)?\.$/)) {
        n = split(substr(message, RSTART + 8, RLENGTH - 9), words, " ")
        die = substr(words[1], 1, length(words[1]) - 1)
        from = square(words[2])
        to = words[n]
        sub(/,$/, "", to)
        printf "%s %s %s %s\n", token, die, from, to
      } else if (match(message, / rolled [0-9]+ but needs a [0-9]+ or less to proceed, and stays on [0-9]+\.$/)) {
        n = split(substr(message, RSTART + 8, RLENGTH - 9), words, " ")
        die = words[1]
        from = words[n]
        printf "%s %s %s %s\n", token, die, from, from
        # The refusal names the most the token may roll from there.
        if (words[5] != 100 - from) printf "a refusal from square %s that asks for a %s or less\n", from, words[5]
      }
    }
  ' "$1"
}

# One line per F2 answer whose squares are not those of the trace's next entry.
wrong_answers() {
  awk -F'\t' '
    function square(text) { return text ~ /start area/ ? 0 : substr(text, 14) + 0 }
    FNR == NR { at[++entries] = $1 + 0; first[entries] = $3 + 0; second[entries] = $4 + 0; next }
    match($2, /^Player 1 (is on square [0-9]+|is in the start area), (the computer|player 2) (is on square [0-9]+|is in the start area)\./) {
      split(substr($2, 1, RLENGTH - 1), halves, ", ")
      one = square(substr(halves[1], 10))
      sub(/^(the computer|player 2) /, "", halves[2])
      two = square(halves[2])
      for (i = 1; i <= entries && at[i] <= $1 + 0; ++i) {}
      answers++
      if (i > entries || first[i] != one || second[i] != two) {
        printf "at %s ms the answer \"%s\" but the trace has %s and %s next\n", $1, $2, first[i], second[i]
      }
    }
    END { if (answers == 0) print "NONE" }
  ' "$1" "$2"
}

failed=0
checked=0
for case_dir in "$source_dir"/tests/game/replays/*/; do
  [ -f "$case_dir/narration.txt" ] || continue
  name=$(basename "$case_dir")
  expected=$(trace_moves "$case_dir/trace.txt")
  told=$(narration_moves "$case_dir/narration.txt")
  if [ -z "$expected" ]; then
    echo "FAIL $name: the trace records no move"
    failed=1
  elif [ "$expected" != "$told" ]; then
    echo "FAIL $name: the narration tells other moves than the trace (token die from to):"
    diff <(echo "$expected") <(echo "$told") | head -20
    failed=1
  else
    echo "PASS $name: $(echo "$expected" | wc -l) moves"
  fi
  answers=$(wrong_answers "$case_dir/trace.txt" "$case_dir/narration.txt")
  if [ -n "$answers" ] && [ "$answers" != NONE ]; then
    echo "FAIL $name: an answer tells other squares than the trace:"
    echo "$answers" | head -5
    failed=1
  elif [ -z "$answers" ]; then
    echo "PASS $name: every answer of where the tokens are"
  fi
  checked=$((checked + 1))
done
if [ $checked -eq 0 ]; then
  echo "FAIL: no replay case holds a narration"
  exit 1
fi
exit $failed
