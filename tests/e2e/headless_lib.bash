# Helpers for the headless end-to-end scripts (sourced, not a test itself).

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
